# Debian packages that building, running and testing Cuaderno need. Sourced by
# run.sh and test.sh: installs only what is missing, and says nothing when all is there.
cuaderno_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libgl1-mesa-dev
    libsqlite3-dev googletest libgtest-dev libbenchmark-dev
    espeak-ng sox pulseaudio xvfb xauth fonts-dejavu-core
    hunspell hunspell-es
    fonts-liberation2
    qt6-translations-l10n
)

cuaderno_install_missing() {
    local missing=()
    for package in "${cuaderno_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

cuaderno_configure_and_build() {  # folder, extra cmake arguments...
    local folder=$1
    shift
    cmake -S "$cuaderno_root" -B "$cuaderno_root/$folder" -G Ninja "$@" >/dev/null
    cmake --build "$cuaderno_root/$folder" -j "$(nproc)"
}
