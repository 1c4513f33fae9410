#!/usr/bin/env bash
# Three campaign missions in flight, flown by the test pilot in a real window on a virtual display
# and photographed: a checkpoint over the sea (Sea Crossing), the approach to the mesa-top strip
# (Mesa Cargo) and the approach to the water aerodrome (Lagoon Hop). A window run keeps the clock,
# so each takes the game seconds it waits (two to five minutes, all three at once).
#
#   scripts/campaign-screenshots.sh [OUTPUT_DIR]     # default: campaign-shots/
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-campaign-shots}"
mkdir -p "$out"
cmake --build build/test --target aerolumo >/dev/null
# mission id, pilot seconds before the picture, picture name
shots=("7 125 sea-checkpoint" "16 268 mesa-approach" "5 150 water-approach")
for shot in "${shots[@]}"; do
    read -r id seconds name <<<"$shot"
    script="$out/$name.json"
    printf '[{"pilot": %s}, {"screenshot": "%s"}]\n' "$seconds" "$out/$name.png" >"$script"
    xvfb-run -a -s "-screen 0 1280x720x24" build/test/aerolumo --mission "$id" --script "$script" \
        --data-dir "$out/data-$name" >/dev/null 2>"$out/$name.log" &
done
wait
ls -l "$out"/*.png
