#!/usr/bin/env bash
# Checks of the Debian package, run by scripts/package.sh once it has built the package:
#   check-package.sh CHECK DEB SOURCE_DIR X11_WINDOWS
# CHECK is lintian, desktop-entry, appstream, contents or installed-copy. Without TAVRIN_CHECK_PACKAGE=1
# the package may be missing or older than the build, so the check is skipped (77).
set -euo pipefail
check=$1
deb=$2
source_dir=$3
x11_windows=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ ${TAVRIN_CHECK_PACKAGE:-} != 1 ]]; then
  echo "skipped: scripts/package.sh builds the package and runs this check"
  exit 77
fi
[[ -f $deb ]] || fail "no package at $deb"

# The package unpacked into a scratch root, as dpkg would install it.
unpack() {
  scratch=$(mktemp -d)
  trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
  # Open to every user: the installed copy may run as another one.
  chmod 755 "$scratch"
  root=$scratch/root
  dpkg-deb -x "$deb" "$root"
}

# The desktop entry and the AppStream metadata share the application's id.
app_id=io.github.tavrin.Tavrin
desktop_entry=usr/share/applications/$app_id.desktop
metainfo=usr/share/metainfo/$app_id.metainfo.xml
completion=usr/share/bash-completion/completions/tavrin-convert

# The value of a key of the desktop entry's main group.
entry_value() {
  sed -n "s/^$1=//p" "$root/$desktop_entry" | head -n 1
}

check_lintian() {
  local status=0
  lintian --fail-on error --display-level '>=warning' "$deb" >"$scratch/lintian" 2>&1 || status=$?
  # Root gets a warning from lintian itself, which is not about the package.
  grep -v 'running with root privileges is not recommended' "$scratch/lintian" || true
  [[ $status -eq 0 ]] || fail "lintian reports errors"
  echo "lintian: no errors"
}

check_desktop_entry() {
  desktop-file-validate "$root/$desktop_entry" ||
    fail "desktop-file-validate refuses the entry"
  echo "desktop-file-validate accepts the entry"
}

# The metadata is valid and speaks of this package: its desktop entry, its programs, its
# version as the newest release.
check_appstream() {
  appstreamcli validate --no-net "$root/$metainfo" || fail "appstreamcli refuses $metainfo"
  local xml=$root/$metainfo value
  value=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$xml")
  [[ $value == "$app_id.desktop" && -f $root/usr/share/applications/$value ]] ||
    fail "the launchable '$value' is not the packaged desktop entry"
  for value in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$xml"); do
    [[ -x $root/usr/bin/$value ]] || fail "the metadata provides '$value', which is not packaged"
  done
  value=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$xml" | head -n 1)
  [[ $value == "$(dpkg-deb -f "$deb" Version)" ]] ||
    fail "the newest release in the metadata is '$value', the package's version is not"
  echo "appstreamcli accepts the metadata, which names this package's entry, programs and version"
}

check_contents() {
  local file
  for file in "$desktop_entry" "$metainfo" "$completion" \
    usr/share/icons/hicolor/scalable/apps/tavrin.svg \
    usr/share/icons/hicolor/256x256/apps/tavrin.png \
    usr/share/man/man1/Tavrin.1.gz usr/share/man/man1/tavrin-convert.1.gz \
    usr/share/doc/tavrin/copyright usr/share/doc/tavrin/changelog.gz; do
    [[ -f $root/$file ]] || fail "missing /$file"
  done
  for file in usr/bin/Tavrin usr/bin/tavrin-convert; do
    [[ -f $root/$file && -x $root/$file ]] || fail "missing program /$file"
  done

  # The entry starts a packaged program with the file, under an icon the package brings.
  local exec icon
  exec=$(entry_value Exec)
  [[ $exec == "Tavrin %f" ]] || fail "Exec is '$exec'"
  [[ -x $root/usr/bin/${exec%% *} ]] || fail "Exec names no packaged program"
  icon=$(entry_value Icon)
  compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
    fail "no icon named '$icon' in the hicolor theme"

  # Each program runs from the package and has its version.
  local version
  version=$(dpkg-deb -f "$deb" Version)
  [[ $("$root/usr/bin/tavrin-convert" --version) == "tavrin-convert $version" ]] ||
    fail "tavrin-convert --version"
  [[ $("$root/usr/bin/Tavrin" --version) == "Tavrin $version" ]] || fail "Tavrin --version"

  # Each manual page says all that its program's --help says: every line of --help, with its
  # blanks run together, is in the page as man shows it ("Usage:" becomes SYNOPSIS, and a
  # heading such as "Examples:" a section).
  local program text line
  for program in tavrin-convert Tavrin; do
    text=$(LC_ALL=C MANWIDTH=1000 man -l "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null |
      tr -s ' \n' '  ') || fail "man cannot show $program.1"
    while IFS= read -r line; do
      [[ -z $line ]] || grep -qiF -- "$line" <<<"$text" || fail "$program.1 lacks '$line'"
    done < <("$root/usr/bin/$program" --help | sed -E 's/^Usage: //; s/:$//; s/^ +//; s/ +/ /g')
  done

  # The packaged program keeps Progs.ini in the settings home alone, and says so.
  local where
  for where in "Tavrin --help" "Tavrin.1"; do
    if [[ $where == Tavrin.1 ]]; then
      text=$(LC_ALL=C MANWIDTH=1000 man -l "$root/usr/share/man/man1/Tavrin.1.gz" 2>/dev/null)
    else
      text=$("$root/usr/bin/Tavrin" --help)
    fi
    [[ $text == *'$XDG_CONFIG_HOME/Tavrin/Progs.ini'* && $text != *beside* ]] ||
      fail "$where does not say that Progs.ini is kept in the settings home alone"
  done

  local field
  field=$(dpkg-deb -f "$deb" Section)
  [[ $field == hamradio ]] || fail "Section is '$field'"
  field=$(dpkg-deb -f "$deb" Depends)
  for file in libqt6widgets6 libicu; do
    [[ $field == *"$file"* ]] || fail "Depends lacks $file: $field"
  done
  field=$(dpkg-deb -f "$deb" Recommends)
  [[ $field == *qt6-translations-l10n* ]] || fail "Recommends lacks Qt's translations: $field"
  "$source_dir/tests/package/completion-test.sh" "$root/$completion" "$root/usr/bin/tavrin-convert" ||
    fail "the packaged completion"
  echo "every file is where the desktop expects it"
}

# The installed copy: its folder closed to the user, then open to it, a log given as the
# argument, the window closed as a window manager's close button does. Runs on an X server of
# its own.
check_installed_copy() {
  local home=$scratch/home runtime=$scratch/runtime
  mkdir -p "$home"
  mkdir -m 700 "$runtime"
  install -m 644 "$source_dir/tests/ui/fixtures/wsjtx.log" "$scratch/wsjtx.log"
  local as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    # Permission bits do not bind root: the program runs as nobody, to whom root's folders
    # are closed.
    chown nobody: "$home" "$runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    chmod a-w "$root/usr/bin"
  fi
  if "${as_user[@]}" test -w "$root/usr/bin"; then fail "the program's folder can be written"; fi

  "$source_dir/scripts/on-x-server.sh" "-screen 0 1024x768x24 -ac" \
    env HOME="$home" RUNTIME="$runtime" ROOT="$root" SCRATCH="$scratch" \
    bash "$0" installed-copy-on-display "$deb" "$source_dir" "$x11_windows" "${as_user[@]}"
}

# On the X server: the arguments are the command that runs as the user.
installed_copy_on_display() {
  local as_user=("$@") pid main ini=$HOME/.config/Tavrin/Progs.ini X11_WINDOWS=$x11_windows
  # The names of the mapped top-level windows, sorted, on one line.
  windows() { "$X11_WINDOWS" list | cut -d ' ' -f 2- | sort | paste -sd ' ' -; }
  # Starts Tavrin with the arguments and waits for its window (its id in `main`), and a little
  # longer for a log to load and for any box to open.
  start() {
    # A package for another processor runs under qemu-user, which finds that processor's
    # libraries and Qt plugins through these and emulates the processor that QEMU_CPU names.
    "${as_user[@]}" env -i HOME="$HOME" XDG_RUNTIME_DIR="$RUNTIME" DISPLAY="$DISPLAY" \
      LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ${QEMU_LD_PREFIX:+QEMU_LD_PREFIX="$QEMU_LD_PREFIX"} \
      ${QEMU_CPU:+QEMU_CPU="$QEMU_CPU"} ${QT_PLUGIN_PATH:+QT_PLUGIN_PATH="$QT_PLUGIN_PATH"} \
      "$ROOT/usr/bin/Tavrin" "$@" 2>>"$SCRATCH/stderr" &
    pid=$!
    main=""
    local tries
    for tries in $(seq 100); do
      main=$("$X11_WINDOWS" list | sed -n 's/ Tavrin$//p' | head -n 1)
      [[ -n $main ]] && break
      if ! kill -0 "$pid" 2>/dev/null; then
        cat "$SCRATCH/stderr" >&2
        fail "Tavrin ended at start"
      fi
      sleep 0.1
    done
    [[ -n $main ]] || fail "no window appeared"
    sleep 2
  }
  # Closes the main window and waits for Tavrin to end. A box that opens instead keeps it
  # running. Qt may leave a lone message from another client unread until something else
  # arrives, so the request is repeated while the window stays.
  close_and_wait() {
    local tries
    for tries in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      if "$X11_WINDOWS" list | grep -q "^$main "; then "$X11_WINDOWS" close "$main"; fi
      sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
      local shown
      shown=$(windows)
      cat "$SCRATCH/stderr" >&2
      kill "$pid"
      fail "Tavrin did not end when its window closed; open windows: $shown"
    fi
    wait "$pid" || fail "Tavrin ended with status $?"
  }

  # A log that does not exist opens the error box over the window: the count below sees boxes.
  start "$SCRATCH/missing.log"
  [[ $(windows) == "Tavrin Tavrin" ]] || fail "no error box for a missing log; windows: $(windows)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true

  start "$SCRATCH/wsjtx.log"
  [[ $(windows) == Tavrin ]] || fail "a box opened with the log; windows: $(windows)"
  # Under X the desktop finds the entry of a window by its class, the entry's name being the
  # application's id.
  local class wanted
  class=$("$X11_WINDOWS" class "$main")
  wanted=$(sed -n 's/^StartupWMClass=//p' "$ROOT/$desktop_entry")
  [[ -n $class && $class == "$wanted" ]] ||
    fail "the window's class '$class' is not the entry's StartupWMClass '$wanted'"
  close_and_wait
  [[ ! -e $ROOT/usr/bin/Progs.ini ]] || fail "Progs.ini went beside the program"
  grep -q '^NormPos=' "$ini" 2>/dev/null || fail "no placement saved in $ini"
  echo "opened the log without a box; the placement went to $ini"

  # The next start reads the placement from there.
  printf '[TForm1]\nNormPos=100,50,700,500\n' | "${as_user[@]}" tee "$ini" >/dev/null
  start
  local geometry
  geometry=$("$X11_WINDOWS" geometry "$main")
  [[ $geometry == "100 50 600 450" ]] || fail "window at '$geometry', not at 100 50 600 450"
  close_and_wait
  echo "the next start read the placement from $ini"

  # Run by the owner of its folder, as root runs an installed copy, it still keeps the file in
  # the settings home: dpkg -r would leave a file beside the program behind.
  chmod u+w "$ROOT/usr/bin"
  [[ -w $ROOT/usr/bin ]] || fail "the program's folder cannot be written by its owner"
  HOME=$SCRATCH/owner-home
  RUNTIME=$SCRATCH/owner-runtime
  ini=$HOME/.config/Tavrin/Progs.ini
  mkdir "$HOME"
  mkdir -m 700 "$RUNTIME"
  as_user=()
  start "$SCRATCH/wsjtx.log"
  close_and_wait
  [[ ! -e $ROOT/usr/bin/Progs.ini ]] || fail "Progs.ini went beside the program, which its owner ran"
  grep -q '^NormPos=' "$ini" 2>/dev/null || fail "no placement saved in $ini"
  echo "run by its folder's owner, it kept the placement in $ini"
}

if [[ $check == installed-copy-on-display ]]; then
  shift 4
  installed_copy_on_display "$@"
  exit
fi
unpack
case $check in
  lintian) check_lintian ;;
  desktop-entry) check_desktop_entry ;;
  appstream) check_appstream ;;
  contents) check_contents ;;
  installed-copy) check_installed_copy ;;
  *) fail "unknown check '$check'" ;;
esac
