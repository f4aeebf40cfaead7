# Pictures of the client's own windows (skins/Orvane_Cloud/res): the busy spinner of the sign-in window
# and of the phone dialog, white on the primary blue of the button it stands in for.
out=$root/skins/Orvane_Cloud/res
mkdir -p "$out"

# spinner <file> <size> <ground> <ink> <frames>: an animated GIF of a three-quarter ring that turns once
# per round of frames (80 ms each), drawn on the ground colour (GIF has no soft edges over other grounds).
spinner() {
  local file=$1 size=$2 ground=$3 ink=$4 frames=$5 big=$(( $2 * 4 )) work i angle
  work=$(mktemp -d)
  for ((i = 0; i < frames; i++)); do
    angle=$(( i * 360 / frames ))
    "$IM" -size "${big}x${big}" "xc:$ground" -fill none -stroke "$ink" -strokewidth $((big / 8)) \
      -draw "arc $((big / 8)),$((big / 8)) $((big - big / 8)),$((big - big / 8)) $angle,$((angle + 270))" \
      -filter Lanczos -resize "${size}x${size}" "$work/$(printf '%02d' "$i").png"
  done
  "$IM" -delay 8 -loop 0 "$work"/*.png -strip "$out/$file"
  rm -rf "$work"
}

spinner loading.gif 16 '#2F7CF6' white 12
