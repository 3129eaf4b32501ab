#!/usr/bin/env bash
# Pictures of the game for the README, taken in the window under a virtual X server with
# Mesa's software renderer: the main menu, level selection, the gun shop, a level on each of
# the three hunting grounds, the view through the scope, the bullet camera, the results of a
# level the autoplay clears and the Trophies page after the autoplay's first kills.
#   tools/screenshots.sh [build-dir] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/pictures}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1

shot() {
    local name=$1
    shift
    # Each picture starts from a fresh store, so none depends on the one before.
    rm -rf "$data"/*
    xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$build/app/brannoch" --data-dir "$data" \
        --screenshot "$out/$name.png" "$@" > /dev/null
    echo "wrote $out/$name.png"
}

shot main-menu --seconds 6 --show MAIN_MENU
shot level-selection --seconds 6 --show LEVEL_SELECTION
shot gun-shop --seconds 6 --show SELECTION_MENU
shot level --seconds 3 --level 3
shot scope --seconds 3 --level 3 --zoom 1
shot bullet-camera --seconds 2.4 --level 3 --fire-after 1.5
shot autumn-forest --seconds 3 --level 7
shot snowy-hills --seconds 3 --level 12
# The autoplay clears level 1 after about 18 s and reads its results for 4 s.
shot level-complete --seconds 20.5 --level 1 --autoplay
# The autoplay hunts in the window for 75 s (its kills' pictures are taken there), then the
# Trophies page shows them.
rm -rf "$data"/*
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$build/app/brannoch" --data-dir "$data" --autoplay --seconds 75 > /dev/null
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$build/app/brannoch" --data-dir "$data" --show TROPHIES --seconds 6 \
    --screenshot "$out/trophies.png" > /dev/null
echo "wrote $out/trophies.png"
