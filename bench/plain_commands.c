/* The yardstick for the whole `pack` and `unpack` commands: a plain C program doing the same
 * reads, codec loop and write, with nothing clever in between.
 *
 *   plain_commands pack INPUT OUTPUT            packs INPUT byte at a time
 *   plain_commands unpack INPUT OUTPUT LENGTH   decodes LENGTH bytes of the pack at offset 0
 *   plain_commands copy INPUT OUTPUT            reads INPUT and writes it: the I/O alone
 *
 * Buffers come from malloc and are filled by read() and by the loop itself; the output is
 * written with write() to a new file. This is the obvious program, not a tuned one. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(const char* what, const char* path) {
  perror(path);
  fprintf(stderr, "plain_commands: %s failed\n", what);
  exit(1);
}

static unsigned char* read_all(const char* path, size_t* size) {
  int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) die("open", path);
  *size = (size_t)info.st_size;
  unsigned char* bytes = malloc(*size ? *size : 1);
  if (!bytes) die("malloc", path);
  size_t done = 0;
  while (done < *size) {
    ssize_t n = read(fd, bytes + done, *size - done);
    if (n <= 0) die("read", path);
    done += (size_t)n;
  }
  close(fd);
  return bytes;
}

static void write_all(const char* path, const unsigned char* bytes, size_t size) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) die("open", path);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) die("write", path);
    done += (size_t)n;
  }
  if (fsync(fd) != 0 || close(fd) != 0) die("close", path);
}

/* Each group of eight: the most frequent byte (the first one on a tie) is the fill, the others are
 * literals, flagged from bit 7 down. A short last group leaves its missing positions as fill. */
static size_t pack(const unsigned char* in, size_t size, unsigned char* out) {
  size_t o = 0;
  for (size_t start = 0; start < size; start += 8) {
    size_t count = size - start < 8 ? size - start : 8;
    const unsigned char* g = in + start;
    size_t best = 0, fill_at = 0;
    for (size_t k = 0; k < count; ++k) {
      size_t same = 0;
      for (size_t j = 0; j < count; ++j) same += g[j] == g[k];
      if (same > best) {
        best = same;
        fill_at = k;
      }
    }
    unsigned char fill = g[fill_at], flag = 0;
    size_t flag_at = o;
    out[o++] = 0;
    out[o++] = fill;
    for (size_t k = 0; k < count; ++k) {
      if (g[k] != fill) {
        flag |= (unsigned char)(0x80 >> k);
        out[o++] = g[k];
      }
    }
    out[flag_at] = flag;
  }
  return o;
}

static int unpack(const unsigned char* in, size_t size, unsigned char* out, size_t length) {
  size_t p = 0, o = 0;
  while (o < length) {
    if (p + 2 > size) return 0;
    unsigned char flag = in[p], fill = in[p + 1];
    p += 2;
    for (int k = 0; k < 8 && o < length; ++k) {
      if (flag & (0x80 >> k)) {
        if (p >= size) return 0;
        out[o++] = in[p++];
      } else {
        out[o++] = fill;
      }
    }
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: plain_commands pack|unpack|copy INPUT OUTPUT [LENGTH]\n");
    return 2;
  }
  size_t size;
  unsigned char* in = read_all(argv[2], &size);
  if (strcmp(argv[1], "pack") == 0) {
    unsigned char* out = malloc(size + size / 4 + 2);
    if (!out) die("malloc", argv[3]);
    write_all(argv[3], out, pack(in, size, out));
  } else if (strcmp(argv[1], "unpack") == 0 && argc == 5) {
    size_t length = strtoull(argv[4], NULL, 0);
    unsigned char* out = malloc(length ? length : 1);
    if (!out) die("malloc", argv[3]);
    if (!unpack(in, size, out, length)) {
      fprintf(stderr, "plain_commands: the pack runs past the end of %s\n", argv[2]);
      return 1;
    }
    write_all(argv[3], out, length);
  } else {
    write_all(argv[3], in, size);
  }
  return 0;
}
