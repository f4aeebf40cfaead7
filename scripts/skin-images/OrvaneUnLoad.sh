# Pictures of the uninstaller's wizard (skins/OrvaneUnLoad/res): the banner at the top of its first
# pages, a band in the primary blues with the logo disc and the product name.
out=$root/skins/OrvaneUnLoad/res
mkdir -p "$out"

# banner <file> <width>x<height> <title> <subtitle>
banner() {
  local file=$1 geometry=$2 title=$3 subtitle=$4 w h W H tmp
  w=${geometry%x*}; h=${geometry#*x}; W=$((w * 4)); H=$((h * 4))
  local r=$((H * 22 / 100)) cx=$((W * 16 / 100)) cy=$((H / 2))
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${W}x${H}" -define gradient:direction=east gradient:'#2563C9'-'#5394F8' \
    -fill '#FFFFFF14' -draw "circle $((W * 86 / 100)),$((H * 20 / 100)) $((W * 86 / 100 + H * 55 / 100)),$((H * 20 / 100))" \
    -fill '#FFFFFF10' -draw "circle $((W * 70 / 100)),$((H * 115 / 100)) $((W * 70 / 100 + H * 45 / 100)),$((H * 115 / 100))" \
    -fill white -draw "circle $cx,$cy $((cx + r)),$cy" \
    -font "$FONT" -fill '#2F7CF6' -pointsize $((r * 11 / 10)) -gravity NorthWest \
    -annotate "+$((cx - r * 55 / 100))+$((cy - r * 64 / 100))" '云' \
    -fill white -pointsize $((H * 15 / 100)) -annotate "+$((cx + r + W * 5 / 100))+$((cy - H * 20 / 100))" "$title" \
    -fill '#FFFFFFCC' -pointsize $((H * 8 / 100)) -annotate "+$((cx + r + W * 5 / 100 + 6))+$((cy + H * 4 / 100))" "$subtitle" \
    "$tmp"
  shrink "$tmp" "$out/$file" "$geometry"
}

banner install_bg1.png 675x180 'Pellar云盘' '卸载程序'
