/* The I/O floor of a listing run: what any program that reads the user file
 * and writes the two listings must do, and nothing else. It reads the user
 * file in 1567-byte records and writes the given numbers of bytes to the two
 * files in 128-byte writes.
 * Usage: io_floor USERFILE PLAIN_BYTES COLOUR_BYTES PLAIN_OUT COLOUR_OUT */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int writeBytes(int fd, long count) {
  char block[128];
  memset(block, ' ', sizeof block);
  while (count > 0) {
    const long take = count < 128 ? count : 128;
    if (write(fd, block, (size_t)take) != take) return 1;
    count -= take;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  const int users = open(argv[1], O_RDONLY);
  const int plain = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int colour = open(argv[5], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (users < 0 || plain < 0 || colour < 0) return 1;
  char record[1567];
  while (read(users, record, sizeof record) == (ssize_t)sizeof record) {
  }
  if (writeBytes(plain, atol(argv[2])) != 0 || writeBytes(colour, atol(argv[3])) != 0) return 1;
  return close(users) | close(plain) | close(colour);
}
