# Debian packages by purpose; sourced by the scripts that need them.
QUORVANE_BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libqt6opengl6-dev
  libopenjp2-7-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev"
QUORVANE_RUN_PACKAGES="libgl1-mesa-dri qt6-image-formats-plugins"
QUORVANE_TEST_PACKAGES="xvfb xauth unzip assimp-testmodels glmark2-data openarena-081-misc
  icnsutils python3-pil libopenjp2-tools icoutils imagemagick python3-jpylyzer libtiff-tools
  libjpeg-turbo-progs libimage-exiftool-perl webp
  gl-117-data openarena-081-players"
QUORVANE_BENCH_PACKAGES="assimp-utils libassimp-dev icnsutils imagemagick libopenjp2-tools f3d
  openarena-081-players gl-117-data"
QUORVANE_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# Installs whichever of the named packages are missing (root, or through sudo).
quorvane_install() {
    local missing=()
    for package in "$@"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
