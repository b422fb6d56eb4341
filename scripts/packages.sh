# Installs the Debian packages named in the arguments when any is missing: with apt-get as
# root, otherwise by printing the exact command to run.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What every build of the program and its tests needs; Xlib builds the panel of the desktop check,
# python3 writes the tables of the Unicode fold from unicode-data's files, and libxcb lets the Qt
# window read its frame from the X server.
BUILD_PACKAGES=(cmake g++ make pkg-config libgtest-dev qt6-base-dev libx11-dev python3
  unicode-data libxcb1-dev)

# What the tests need beyond the build: groff, man-db, zsh and fish try the manual page and the
# completions that the build writes, desktop-file-validate the installed desktop entry, lame
# encodes the tree of the play-time test, utf8proc checks the Unicode fold over every code point.
TEST_PACKAGES=(groff-base man-db zsh fish desktop-file-utils lame libutf8proc-dev)

# What scripts/make_audio_fixtures.sh makes the committed MP3 fixtures with (sox writes MP3
# through libsox-fmt-mp3); the tests need only lame.
AUDIO_PACKAGES=(lame ffmpeg sox libsox-fmt-mp3)

# The encoders whose files the tests of the FLAC, Ogg and MP4 readers read (tests/tags).
TEST_PACKAGES+=(flac vorbis-tools opus-tools speex ffmpeg)

# What the desktop check of the windows needs (scripts/workarea_check.sh): a virtual screen,
# a window manager that computes the work area, and tools that find, measure and photograph
# windows.
DESKTOP_PACKAGES=(xvfb openbox x11-utils xdotool imagemagick)

# What bench/run.sh needs beyond the build: the timer, GNU time for peak memory, Google
# Benchmark for the micro-benchmarks, and TagLib (found through pkg-config) for the peer row.
BENCH_PACKAGES=(hyperfine time libbenchmark-dev libtag1-dev pkg-config)

# What the mixed corpus of bench/run.sh is made with (bench/make_format_corpus.py): the FLAC,
# Ogg Vorbis and Opus encoders and taggers, and ffmpeg for the noise and the M4A files. Without
# them the bench skips the rows of the mixed corpus.
FORMAT_BENCH_PACKAGES=(flac vorbis-tools opus-tools ffmpeg python3)

# What scripts/package.sh needs beyond the build: for the Debian package dpkg-shlibdeps,
# dpkg-gencontrol and lintian; for the Windows setup the cross compiler (with its strip) and NSIS.
DEB_PACKAGES=(dpkg-dev lintian)
SETUP_PACKAGES=(cmake make g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 nsis python3
  unicode-data)

# What `bench/run.sh --share` needs beyond the bench: FUSE (fusermount3) and libfuse 3 to build
# its slow medium, bench/slowfs.cpp. The tests never need it.
SHARE_PACKAGES=(fuse3 libfuse3-dev)
