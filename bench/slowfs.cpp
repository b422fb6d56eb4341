// A slow medium for the benchmarks: a read-only FUSE passthrough of a directory that waits a
// given time in every request it answers, as a network share answers each request after a round
// trip. Requests are served concurrently, by up to max_threads threads (64 unless given), so
// that readers in flight overlap their waits as they would on a share.
//
// Nothing is cached on this side of the round trip: entries and attributes time out at once
// (every path component is looked up again on each use), file data bypasses the page cache
// (direct I/O), directory listings are not kept by the kernel, and READDIRPLUS is off. So the
// tenth run of a command costs what the first did.
//
//   quavora-slowfs [-o delay_us=N] [-o max_threads=N] [-f] [FUSE options] SOURCE MOUNTPOINT
//
// The mount is read-only: writes fail with EROFS. On exit (unmount, or SIGINT/SIGTERM, which
// unmount) it prints how many requests it served and how many waited at once at most.

#define FUSE_USE_VERSION 312

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kDefaultDelayMicroseconds = 500;
constexpr unsigned kMaxDelayMicroseconds = 10'000'000;
constexpr unsigned kDefaultMaxThreads = 64;

struct Options {
  unsigned delayMicroseconds = kDefaultDelayMicroseconds;
  char* source = nullptr;
  int help = 0;
};

struct Share {
  int root = -1;  // the source directory, O_PATH
  timespec delay{};
  std::atomic<unsigned long long> requests{0};
  std::atomic<unsigned> waiting{0};
  std::atomic<unsigned> mostWaiting{0};
};

Share share;

// The round trip of one request. Counted around the wait alone: what is in flight at once.
void RoundTrip() {
  share.requests.fetch_add(1, std::memory_order_relaxed);
  const unsigned now = share.waiting.fetch_add(1, std::memory_order_relaxed) + 1;
  unsigned most = share.mostWaiting.load(std::memory_order_relaxed);
  while (now > most && !share.mostWaiting.compare_exchange_weak(most, now)) {
  }
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += share.delay.tv_sec;
  until.tv_nsec += share.delay.tv_nsec;
  if (until.tv_nsec >= 1'000'000'000) {
    until.tv_nsec -= 1'000'000'000;
    ++until.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  share.waiting.fetch_sub(1, std::memory_order_relaxed);
}

// FUSE paths start with "/"; the source is reached relative to its descriptor.
const char* Relative(const char* path) { return path[1] == '\0' ? "." : path + 1; }

int Failed() { return -errno; }

void* Init(fuse_conn_info* conn, fuse_config* cfg) {
  cfg->entry_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->direct_io = 1;
  cfg->kernel_cache = 0;
  cfg->auto_cache = 0;
  cfg->use_ino = 1;
  cfg->nullpath_ok = 1;
  // Entries that come with their attributes would time out at once anyway; plain READDIR keeps
  // one request kind per listing.
  conn->want &= ~(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  RoundTrip();
  const int done = fi != nullptr ? fstat(static_cast<int>(fi->fh), st)
                                 : fstatat(share.root, Relative(path), st, AT_SYMLINK_NOFOLLOW);
  return done == 0 ? 0 : Failed();
}

int ReadLink(const char* path, char* buffer, size_t size) {
  RoundTrip();
  if (size == 0) return -EINVAL;
  const ssize_t n = readlinkat(share.root, Relative(path), buffer, size - 1);
  if (n < 0) return Failed();
  buffer[n] = '\0';
  return 0;
}

int OpenDir(const char* path, fuse_file_info* fi) {
  RoundTrip();
  const int fd = openat(share.root, Relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed();
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    return -error;
  }
  fi->fh = reinterpret_cast<std::uintptr_t>(dir);
  fi->cache_readdir = 0;
  fi->keep_cache = 0;
  return 0;
}

// One READDIR request: the entries from the offset on, until the kernel's buffer is full. Each
// entry carries the position after it, so the next request starts where this one stopped.
int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi,
            fuse_readdir_flags) {
  RoundTrip();
  DIR* dir = reinterpret_cast<DIR*>(fi->fh);
  if (offset == 0) {
    rewinddir(dir);
  } else {
    seekdir(dir, offset);
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return errno == 0 ? 0 : Failed();
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = DTTOIF(entry->d_type);
    if (fill(buffer, entry->d_name, &st, telldir(dir), static_cast<fuse_fill_dir_flags>(0)) != 0)
      return 0;
  }
}

int ReleaseDir(const char*, fuse_file_info* fi) {
  RoundTrip();
  closedir(reinterpret_cast<DIR*>(fi->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  RoundTrip();
  if ((fi->flags & O_ACCMODE) != O_RDONLY || (fi->flags & (O_TRUNC | O_CREAT)) != 0) return -EROFS;
  const int fd = openat(share.root, Relative(path), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Failed();
  fi->fh = static_cast<std::uint64_t>(fd);
  fi->direct_io = 1;
  fi->keep_cache = 0;
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
  RoundTrip();
  const ssize_t n = pread(static_cast<int>(fi->fh), buffer, size, offset);
  return n >= 0 ? static_cast<int>(n) : Failed();
}

// close() waits for FLUSH, as a share's client waits for its close request.
int Flush(const char*, fuse_file_info*) {
  RoundTrip();
  return 0;
}

int Release(const char*, fuse_file_info* fi) {
  RoundTrip();
  close(static_cast<int>(fi->fh));
  return 0;
}

int StatFs(const char*, struct statvfs* st) {
  RoundTrip();
  return fstatvfs(share.root, st) == 0 ? 0 : Failed();
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readlink = ReadLink;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.open = Open;
  ops.read = Read;
  ops.flush = Flush;
  ops.release = Release;
  ops.statfs = StatFs;
  return ops;
}

enum Key { kKeyHelp };

const fuse_opt kOptions[] = {
    {"delay_us=%u", offsetof(Options, delayMicroseconds), 0},
    FUSE_OPT_KEY("-h", kKeyHelp),
    FUSE_OPT_KEY("--help", kKeyHelp),
    FUSE_OPT_END,
};

// Takes the first argument that is not an option as the source; the second stays for
// fuse_parse_cmdline, which takes it as the mount point.
int TakeArgument(void* data, const char* arg, int key, fuse_args*) {
  auto* options = static_cast<Options*>(data);
  if (key == kKeyHelp) {
    options->help = 1;
    return 0;
  }
  if (key == FUSE_OPT_KEY_NONOPT && options->source == nullptr) {
    options->source = strdup(arg);
    return 0;
  }
  return 1;
}

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: quavora-slowfs [-o delay_us=N] [-o max_threads=N] [-f] [FUSE options] "
               "SOURCE MOUNTPOINT\n"
               "  Mounts SOURCE read-only at MOUNTPOINT; every request waits N microseconds\n"
               "  (default %u) and up to max_threads requests (default %u) are served at once.\n"
               "  Unmount with: fusermount3 -u MOUNTPOINT\n",
               kDefaultDelayMicroseconds, kDefaultMaxThreads);
}

}  // namespace

int main(int argc, char** argv) {
  fuse_args args = FUSE_ARGS_INIT(argc, argv);
  Options options;
  if (fuse_opt_parse(&args, &options, kOptions, TakeArgument) != 0) return 2;
  if (options.help != 0) {
    Usage(stdout);
    std::printf("\n");
    fuse_cmdline_help();
    fuse_lib_help(&args);
    return 0;
  }
  // Before the user's own options, so that theirs win.
  const std::string threads = "-omax_threads=" + std::to_string(kDefaultMaxThreads);
  fuse_opt_insert_arg(&args, 1, threads.c_str());
  fuse_opt_insert_arg(&args, 1, "-oro,fsname=quavora-slowfs");
  fuse_cmdline_opts cmd{};
  if (fuse_parse_cmdline(&args, &cmd) != 0) return 2;
  if (options.source == nullptr || cmd.mountpoint == nullptr) {
    Usage(stderr);
    return 2;
  }
  if (options.delayMicroseconds > kMaxDelayMicroseconds) {
    std::fprintf(stderr, "quavora-slowfs: delay_us is at most %u\n", kMaxDelayMicroseconds);
    return 2;
  }
  share.delay.tv_sec = options.delayMicroseconds / 1'000'000;
  share.delay.tv_nsec = static_cast<long>(options.delayMicroseconds % 1'000'000) * 1000;
  share.root = open(options.source, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (share.root < 0) {
    std::fprintf(stderr, "quavora-slowfs: %s: %s\n", options.source, std::strerror(errno));
    return 1;
  }
  // The worker threads inherit this: a wait of 500 µs should not grow by the default 50 µs.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  const fuse_operations ops = Operations();
  fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
  if (fs == nullptr) return 1;
  int status = 1;
  if (fuse_mount(fs, cmd.mountpoint) == 0) {
    if (fuse_daemonize(cmd.foreground) == 0 &&
        fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
      const auto start = std::chrono::steady_clock::now();
      if (cmd.singlethread != 0) {
        status = fuse_loop(fs);
      } else {
        fuse_loop_config* loop = fuse_loop_cfg_create();
        fuse_loop_cfg_set_clone_fd(loop, static_cast<unsigned>(cmd.clone_fd));
        fuse_loop_cfg_set_max_threads(loop, cmd.max_threads);
        // Idle workers stay, so a burst after a pause does not start threads anew.
        fuse_loop_cfg_set_idle_threads(loop, cmd.max_threads);
        status = fuse_loop_mt(fs, loop);
        fuse_loop_cfg_destroy(loop);
      }
      fuse_remove_signal_handlers(fuse_get_session(fs));
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr,
                   "quavora-slowfs: %llu requests in %.1f s, at most %u waiting at once "
                   "(%u µs each, up to %u threads)\n",
                   share.requests.load(), seconds, share.mostWaiting.load(),
                   options.delayMicroseconds, cmd.singlethread != 0 ? 1U : cmd.max_threads);
    }
    fuse_unmount(fs);
  }
  fuse_destroy(fs);
  close(share.root);
  free(cmd.mountpoint);
  free(options.source);
  fuse_opt_free_args(&args);
  return status == 0 ? 0 : 1;
}
