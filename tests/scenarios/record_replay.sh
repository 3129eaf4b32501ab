#!/usr/bin/env bash
# Records a headless autoplay run (menus, a hunt, adverts), plays it again from the recording,
# and compares the two: the same game log (the autoplay's own narration aside) and the same store.
set -euo pipefail
brannoch="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$brannoch" --headless --autoplay --seconds 150 --data-dir first --record run.rec > first.log
"$brannoch" --headless --replay run.rec --seconds 150 --data-dir again > again.log
grep -q "deadnimation" first.log || { echo "the recorded run killed nothing: it proves little"; exit 1; }
grep -v "Autoplay:" first.log > first.game.log
grep -v "Autoplay:" again.log > again.game.log
diff first.game.log again.game.log
"$brannoch" --print-store --data-dir first > first.store
"$brannoch" --print-store --data-dir again > again.store
diff first.store again.store
# The same kills, but made at other times: the dates (the last two fields) are left out.
"$brannoch" --print-trophies --data-dir first | sed 's/ [^ ]* [^ ]*$//' > first.trophies
"$brannoch" --print-trophies --data-dir again | sed 's/ [^ ]* [^ ]*$//' > again.trophies
test -s first.trophies || { echo "the recorded run kept no kill"; exit 1; }
diff first.trophies again.trophies
# A damaged recording is refused with its file and line, and nothing runs.
printf 'brannoch-input 1\nseed 7\n12 touch_dwn 1 2 3\n' > bad.rec
if "$brannoch" --headless --replay bad.rec --data-dir bad 2> bad.err; then
    echo "a bad recording was played"; exit 1
fi
grep -q "bad.rec:3: unknown event 'touch_dwn'" bad.err
# A hand-written script walks into the first level and fires; recorded, it replays alike too.
script="$here/first_level.input"
"$brannoch" --headless --input "$script" --seconds 25 --data-dir scripted --record scripted.rec > scripted.log
grep -q "Input script: press Canvas/GamePlay/FireButton" scripted.log
grep -q "Loading complete" scripted.log
"$brannoch" --headless --replay scripted.rec --seconds 25 --data-dir scripted-again > scripted-again.log
diff <(grep -v "Input script:" scripted.log) <(grep -v "Input script:" scripted-again.log)
echo "recorded and replayed alike: $(wc -l < run.rec) lines of input"
