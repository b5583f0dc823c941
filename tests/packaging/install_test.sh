#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under /usr, then checks what a packager and a player rely
# on: every file in its place, the installed binary finding its own assets and levels (and not the
# build tree's) in a headless race, and the desktop entry and metainfo passing their validators.
set -euo pipefail
build="$1"
dest="$2"
rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
root="$dest/usr"
for f in bin/ridgeline \
         share/ridgeline/assets/icon.png share/ridgeline/assets/2x/icon.png \
         share/ridgeline/assets/rockextrabold.ttf share/ridgeline/levels/level01.txt \
         share/applications/com.ridgeline.game.desktop share/metainfo/com.ridgeline.game.metainfo.xml \
         share/icons/hicolor/48x48/apps/com.ridgeline.game.png \
         share/icons/hicolor/256x256/apps/com.ridgeline.game.png \
         share/icons/hicolor/scalable/apps/com.ridgeline.game.svg share/man/man6/ridgeline.6; do
  [ -s "$root/$f" ] || fail "missing $f"
done
grep -q 'headless' "$root/share/man/man6/ridgeline.6" || fail "the manual page lacks the options"

# The installed binary, away from the build tree and with no asset folder named for it.
home="$dest/home"
mkdir -p "$home"
log="$dest/run.log"
( cd "$dest" && env -u RIDGELINE_ASSETS HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" "$root/bin/ridgeline" --headless --level 1 --frames 240 \
    --seed 3 --trace ) >"$log" 2>&1 || { cat "$log" >&2; fail "the installed game did not run"; }
grep -q "trace: scene particleLevel1" "$log" || { cat "$log" >&2; fail "no race started"; }
if grep -Eq "not found|cannot |missing" "$log"; then
  cat "$log" >&2
  fail "the installed game misses some of its files"
fi

desktop-file-validate "$root/share/applications/com.ridgeline.game.desktop"
appstreamcli validate --no-net --explain "$root/share/metainfo/com.ridgeline.game.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$root/share/metainfo/com.ridgeline.game.metainfo.xml" >&2; \
       fail "the metainfo does not validate"; }
echo "install test: installed tree complete, game ran from it, desktop entry and metainfo valid"
