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
# A run with its own adverts replays to the same store: the recording carries them, and a
# replay that asks for others is refused before it runs.
"$brannoch" --headless --autoplay --seconds 300 --seed 5 --ads fill=0.7 --record ads.rec --data-dir ads > /dev/null
"$brannoch" --headless --replay ads.rec --data-dir ads-again > /dev/null
diff <("$brannoch" --print-store --data-dir ads) <("$brannoch" --print-store --data-dir ads-again)
if "$brannoch" --headless --replay ads.rec --ads fill=0.7 2> ads.err; then echo "--ads changed a replay"; exit 1; fi
grep -q "leave out --autoplay, --level, --seed and --ads" ads.err
# So is one of another length, and one on a store that did not start where the recorded run did.
if "$brannoch" --headless --replay ads.rec --seconds 299 2> length.err; then echo "--seconds changed a replay"; exit 1; fi
grep -q "the recorded run lasted 18000 frames" length.err
if "$brannoch" --headless --replay ads.rec --data-dir ads 2> started.err; then
    echo "a replay ran on a store with progress the recorded run lacked"; exit 1
fi
grep -q "^  LEVEL the recorded run began with none, this store holds 6$" started.err
# A replay that ends otherwise than its recording names the keys that differ and fails. The
# recording's end is edited rather than its seed: which seeds part ways depends on the levels.
grep -q "^end LEVEL 6$" ads.rec
sed 's/^end LEVEL 6$/end LEVEL 7/' ads.rec > edited.rec
if "$brannoch" --headless --replay edited.rec > /dev/null 2> edited.err; then
    echo "a replay that went another way passed"; exit 1
fi
grep -q "ended otherwise than the recorded run" edited.err
grep -q "^  LEVEL recorded 7, replayed 6$" edited.err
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
