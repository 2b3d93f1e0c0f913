#!/bin/sh
# The board's listings, their ANSI form and the web page, for cron:
# kstnlist-nightly.crontab runs it as the board's user. The board is in
# /srv/bbs (its kstn.cfg writes the listings to /srv/bbs/text), the web
# server serves /var/www/html. kstnlist --check goes first: it changes
# nothing, and when the run would not work its report is printed (a passing
# one is kept quiet). The first step that fails ends the run with its
# status; cron mails what it printed to the user. For another package's
# user base (kstn.cfg's line 3 names it), give both kstnlist lines
# --format synchronet (or synchronet-dat, mystic, wwiv).
cd /srv/bbs || exit 1
report=$(/usr/bin/kstnlist --check) || { status=$?; echo "$report"; exit "$status"; }
/usr/bin/kstnlist &&
  /usr/bin/kstnview --ansi -o text/USERLIST.ANS text/USERLIST.COL &&
  /usr/bin/kstnview --html -o /var/www/html/USERLIST.html text/USERLIST.COL
