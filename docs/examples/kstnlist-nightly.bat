@echo off
rem The board's listings, their ANSI form and the web page, for the Task
rem Scheduler. The board is in C:\BBS with kstnlist.exe and kstnview.exe (its
rem kstn.cfg writes the listings to C:\BBS\TEXT), the web server serves
rem C:\inetpub\wwwroot. Copy this file to C:\BBS and schedule it for 04:30
rem every night with (one line):
rem   schtasks /create /tn listing /sc daily /st 04:30
rem     /tr C:\BBS\kstnlist-nightly.bat
rem and undo that with: schtasks /delete /tn listing /f
rem kstnlist --check goes first: it changes nothing, and stops the night when
rem the run would not work. The first step that fails ends the run with its
rem status.
rem For another package's user base (KSTN.CFG's line 3 names it), give
rem both lines --format synchronet (or synchronet-dat, mystic, wwiv, enigma).
cd /d C:\BBS
if errorlevel 1 exit /b 1
C:\BBS\kstnlist.exe --check
if errorlevel 1 exit /b %errorlevel%
C:\BBS\kstnlist.exe
if errorlevel 1 exit /b %errorlevel%
C:\BBS\kstnview.exe --ansi -o TEXT\USERLIST.ANS TEXT\USERLIST.COL
if errorlevel 1 exit /b %errorlevel%
C:\BBS\kstnview.exe --html -o C:\inetpub\wwwroot\USERLIST.html TEXT\USERLIST.COL
