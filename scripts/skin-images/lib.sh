# Drawing helpers for the skin pictures. Every picture is drawn four times larger with ImageMagick and
# scaled down, so edges are smooth; colours are the palette of docs/ui-style.md.
# Sourced by scripts/draw-skin-images; $out is the folder a fragment draws into.

FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
IM=/usr/bin/convert

# shrink <big.png> <out.png> <size>: scale a 4x drawing down to its size.
shrink() {
  "$IM" "$1" -filter Lanczos -resize "$3" -strip "PNG32:$2"
  rm -f "$1"
}

# circle_glyph <file> <size> <colour> <glyph> [glyph colour]: a filled disc with a centred glyph.
circle_glyph() {
  local file=$1 size=$2 colour=$3 glyph=$4 ink=${5:-white} big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill "$colour" \
    -draw "circle $((big / 2)),$((big / 2)) $((big / 2)),2" \
    -font "$FONT" -pointsize $((big * 6 / 10)) -fill "$ink" -gravity center -annotate +0+0 "$glyph" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# glyph <file> <width>x<height> <colour> <glyph> [point size of the 4x drawing]: a glyph alone.
glyph() {
  local file=$1 geometry=$2 colour=$3 text=$4 w h tmp
  w=${geometry%x*}; h=${geometry#*x}
  local points=${5:-$((h * 4 * 8 / 10))}
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "$((w * 4))x$((h * 4))" xc:none -font "$FONT" -pointsize "$points" -fill "$colour" \
    -gravity center -annotate +0+0 "$text" "$tmp"
  shrink "$tmp" "$out/$file" "$geometry"
}

# cross <file> <size> <colour> <stroke>: an X across the middle half.
cross() {
  local file=$1 size=$2 colour=$3 stroke=$4 big=$(( $2 * 4 )) a b tmp
  a=$((big * 3 / 10)); b=$((big * 7 / 10))
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -stroke "$colour" -strokewidth $((stroke * 4)) \
    -draw "line $a,$a $b,$b" -draw "line $b,$a $a,$b" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# dash <file> <size> <colour> <stroke>: a horizontal bar in the lower middle (minimise).
dash() {
  local file=$1 size=$2 colour=$3 stroke=$4 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -stroke "$colour" -strokewidth $((stroke * 4)) \
    -draw "line $((big * 3 / 10)),$((big * 6 / 10)) $((big * 7 / 10)),$((big * 6 / 10))" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# box <file> <size> <fill> <border> [tick colour]: a rounded check box, ticked when a tick colour is given.
box() {
  local file=$1 size=$2 fill=$3 border=$4 tick=${5:-} big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  local args=(-size "${big}x${big}" xc:none -fill "$fill" -stroke "$border" -strokewidth 4
              -draw "roundrectangle 2,2 $((big - 3)),$((big - 3)) 8,8")
  if [ -n "$tick" ]; then
    args+=(-fill none -stroke "$tick" -strokewidth $((big / 8))
           -draw "polyline $((big * 24 / 100)),$((big * 52 / 100)) $((big * 43 / 100)),$((big * 70 / 100)) $((big * 76 / 100)),$((big * 32 / 100))")
  fi
  "$IM" "${args[@]}" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# circle_tick <file> <size> <colour>: a filled disc with a white tick.
circle_tick() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill "$colour" \
    -draw "circle $((big / 2)),$((big / 2)) $((big / 2)),2" \
    -fill none -stroke white -strokewidth $((big / 10)) \
    -draw "polyline $((big * 28 / 100)),$((big * 52 / 100)) $((big * 44 / 100)),$((big * 67 / 100)) $((big * 73 / 100)),$((big * 35 / 100))" \
    "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# themed_icon <file> <size> <colour> <category/name>: a symbolic icon of Debian's adwaita-icon-theme
# (CC-BY-SA 3.0 or LGPL-3; docs/ui-style.md) at 16, 24 or 32 pixels, recoloured to the palette.
themed_icon() {
  local file=$1 size=$2 colour=$3 name=$4
  local source=/usr/share/icons/Adwaita/${size}x${size}/${name}-symbolic.symbolic.png
  [ -f "$source" ] || { echo "draw-skin-images: no icon $source (adwaita-icon-theme)" >&2; return 1; }
  "$IM" "$source" -fill "$colour" -colorize 100 -strip "PNG32:$out/$file"
}

# spinner_gif <file> <size> <colour>: an animated ring with a turning gap, 12 frames of 80 ms.
spinner_gif() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) frames=() i tmpdir
  tmpdir=$(mktemp -d)
  for i in $(seq 0 11); do
    local start=$((i * 30)) end=$((i * 30 + 270)) r=$((big / 2 - big / 10))
    "$IM" -size "${big}x${big}" xc:none -fill none -stroke '#E5E8ED' -strokewidth $((big / 10)) \
      -draw "circle $((big / 2)),$((big / 2)) $((big / 2)),$((big / 2 - r))" \
      -stroke "$colour" -draw "arc $((big / 2 - r)),$((big / 2 - r)) $((big / 2 + r)),$((big / 2 + r)) $start,$end" \
      -filter Lanczos -resize "${size}x${size}" -background white -alpha remove "$tmpdir/f$(printf %02d "$i").png"
    frames+=("$tmpdir/f$(printf %02d "$i").png")
  done
  "$IM" -delay 8 -loop 0 "${frames[@]}" "$out/$file"
  rm -rf "$tmpdir"
}

# chevron <file> <width>x<height> <colour> <stroke>: a ">" pointing right, centred.
chevron() {
  local file=$1 geometry=$2 colour=$3 stroke=$4 w h tmp
  w=$(( ${geometry%x*} * 4 )); h=$(( ${geometry#*x} * 4 ))
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${w}x${h}" xc:none -fill none -stroke "$colour" -strokewidth $((stroke * 4)) \
    -draw "polyline $((w * 3 / 10)),$((h * 2 / 10)) $((w * 7 / 10)),$((h / 2)) $((w * 3 / 10)),$((h * 8 / 10))" "$tmp"
  shrink "$tmp" "$out/$file" "$geometry"
}

# house <file> <size> <colour>: a roof and a body with a door, in outline.
house() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill none -stroke "$colour" -strokewidth $((big / 12)) \
    -draw "polyline $((big * 8 / 100)),$((big * 50 / 100)) $((big / 2)),$((big * 12 / 100)) $((big * 92 / 100)),$((big * 50 / 100))" \
    -draw "polyline $((big * 22 / 100)),$((big * 42 / 100)) $((big * 22 / 100)),$((big * 88 / 100)) $((big * 78 / 100)),$((big * 88 / 100)) $((big * 78 / 100)),$((big * 42 / 100))" \
    -fill "$colour" -stroke none \
    -draw "rectangle $((big * 42 / 100)),$((big * 62 / 100)) $((big * 58 / 100)),$((big * 88 / 100))" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# program_window <file> <size> <frame colour>: a program's window, a frame with a title strip and lines.
program_window() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none \
    -fill white -stroke "$colour" -strokewidth $((big / 32)) \
    -draw "roundrectangle $((big * 8 / 100)),$((big * 16 / 100)) $((big * 92 / 100)),$((big * 84 / 100)) $((big / 16)),$((big / 16))" \
    -fill "$colour" -stroke none \
    -draw "roundrectangle $((big * 8 / 100)),$((big * 16 / 100)) $((big * 92 / 100)),$((big * 32 / 100)) $((big / 16)),$((big / 16))" \
    -fill '#A9C8FB' \
    -draw "rectangle $((big * 18 / 100)),$((big * 44 / 100)) $((big * 70 / 100)),$((big * 49 / 100))" \
    -draw "rectangle $((big * 18 / 100)),$((big * 57 / 100)) $((big * 82 / 100)),$((big * 62 / 100))" \
    -draw "rectangle $((big * 18 / 100)),$((big * 70 / 100)) $((big * 58 / 100)),$((big * 75 / 100))" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# landscape <file> <size> <colour>: a picture placeholder, a framed sun over two hills.
landscape() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none \
    -fill '#F5F7FA' -stroke "$colour" -strokewidth $((big / 32)) \
    -draw "roundrectangle $((big * 8 / 100)),$((big * 14 / 100)) $((big * 92 / 100)),$((big * 86 / 100)) $((big / 16)),$((big / 16))" \
    -stroke none -fill "$colour" \
    -draw "circle $((big * 68 / 100)),$((big * 34 / 100)) $((big * 75 / 100)),$((big * 34 / 100))" \
    -draw "polygon $((big * 12 / 100)),$((big * 82 / 100)) $((big * 38 / 100)),$((big * 46 / 100)) $((big * 60 / 100)),$((big * 82 / 100))" \
    -fill '#A9C8FB' \
    -draw "polygon $((big * 44 / 100)),$((big * 82 / 100)) $((big * 66 / 100)),$((big * 56 / 100)) $((big * 88 / 100)),$((big * 82 / 100))" "$tmp"
}

# arrow_disc <file> <size> <colour> <up|down>: a filled disc with a white arrow (transfer kinds).
arrow_disc() {
  local file=$1 size=$2 colour=$3 way=$4 big=$(( $2 * 4 )) tmp
  local c=$((big / 2)) top=$((big * 26 / 100)) bottom=$((big * 74 / 100)) wing=$((big * 17 / 100))
  local tip=$bottom tail=$top head=$((bottom - wing))
  if [ "$way" = up ]; then tip=$top; tail=$bottom; head=$((top + wing)); fi
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill "$colour" \
    -draw "circle $c,$c $c,2" \
    -fill none -stroke white -strokewidth $((big / 11)) \
    -draw "stroke-linecap round line $c,$tail $c,$tip" \
    -draw "stroke-linecap round stroke-linejoin round polyline $((c - wing)),$head $c,$tip $((c + wing)),$head" \
    "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# pause_bars <file> <size> <colour>: two upright bars.
pause_bars() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  local w=$((big * 14 / 100)) top=$((big * 22 / 100)) bottom=$((big * 78 / 100))
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill "$colour" \
    -draw "roundrectangle $((big * 28 / 100)),$top $((big * 28 / 100 + w)),$bottom 3,3" \
    -draw "roundrectangle $((big * 72 / 100 - w)),$top $((big * 72 / 100)),$bottom 3,3" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# play_triangle <file> <size> <colour>: a triangle pointing right.
play_triangle() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill "$colour" -stroke "$colour" -strokewidth 4 \
    -draw "stroke-linejoin round polygon $((big * 32 / 100)),$((big * 20 / 100)) $((big * 78 / 100)),$((big / 2)) $((big * 32 / 100)),$((big * 80 / 100))" \
    "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}

# folder_shape <file> <size> <colour>: an outlined folder with its tab.
folder_shape() {
  local file=$1 size=$2 colour=$3 big=$(( $2 * 4 )) tmp
  local l=$((big * 14 / 100)) r=$((big * 86 / 100)) t=$((big * 24 / 100)) b=$((big * 78 / 100))
  local tab=$((big * 42 / 100)) body=$((big * 34 / 100))
  tmp=$(mktemp --suffix=.png)
  "$IM" -size "${big}x${big}" xc:none -fill none -stroke "$colour" -strokewidth $((big / 12)) \
    -draw "stroke-linejoin round polygon $l,$t $tab,$t $((tab + big * 6 / 100)),$body $r,$body $r,$b $l,$b" "$tmp"
  shrink "$tmp" "$out/$file" "${size}x${size}"
}
