# Pictures of the share manager, the game-configuration window and the guide and promotion panels
# (skins/Orvane_Cloud/res): empty-list pictures and the help icon from the icon theme, the tile
# backgrounds, the delete button, the group headers and the three guide pages.
out=$root/skins/Orvane_Cloud/res
mkdir -p "$out"

# Empty lists and the help link.
themed_icon share_empty.png 32 '#C9D1DC' emblems/emblem-shared
themed_icon game_empty.png 32 '#C9D1DC' categories/applications-games
themed_icon game_help.png 16 '#2F7CF6' categories/system-help

# tile_background <file> <fill> <border>: a game tile's background, 170 x 76 with rounded corners.
tile_background() {
  local file=$1 fill=$2 border=$3 tmp
  tmp=$(mktemp --suffix=.png)
  "$IM" -size 680x304 xc:none -fill "$fill" -stroke "$border" -strokewidth 4 \
    -draw "roundrectangle 2,2 677,301 24,24" "$tmp"
  shrink "$tmp" "$out/$file" 170x76
}
tile_background gamehoverbkg.png '#F0F5FE' '#9BC1FA'
tile_background gamepushbkg.png '#E6F0FE' '#2F7CF6'

# The tile's delete button: a small disc with a cross, grey and red when hovered.
circle_glyph game_delete.png 16 '#B8BEC7' '×'
circle_glyph game_delete_hot.png 16 '#EA393A' '×'

# group_header <file> <title>: a group's header, 903 x 33: the title, then a line to the right.
group_header() {
  local file=$1 title=$2
  "$IM" -size 903x33 xc:none -font "$FONT" -pointsize 14 -fill '#333333' -gravity west \
    -annotate +0+0 "$title" -stroke '#E5E8ED' -strokewidth 1 -draw "line 110,17 902,17" \
    -strip "PNG32:$out/$file"
}
group_header month0.png '最近30天'
group_header month1.png '一年内'
group_header month2.png '更早'

# guide_page <file> <cut-out x0,y0,x1,y1> <bubble x0,y0,x1,y1> <pointer x> <pointer tip y> <title>
#            <text> <button x0,y0,x1,y1> <button text>: one page of the guide, 998 x 622, drawn twice as
# large: the window dimmed except the part the page explains, a bubble with a title and text joined to
# that part by a pointer, and the face of the page's button (the button itself is transparent).
guide_page() {
  local file=$1 cut=$2 bubble=$3 px=$4 tipy=$5 title=$6 text=$7 button=$8 label=$9 tmp
  local c b n
  IFS=, read -r -a c <<<"$cut"; IFS=, read -r -a b <<<"$bubble"; IFS=, read -r -a n <<<"$button"
  tmp=$(mktemp --suffix=.png)
  "$IM" -size 1996x1244 xc:'rgba(20,28,40,0.62)' \
    \( -size 1996x1244 xc:none -fill black \
       -draw "roundrectangle $((c[0] * 2)),$((c[1] * 2)) $((c[2] * 2)),$((c[3] * 2)) 12,12" \) \
    -compose DstOut -composite -compose Over \
    -fill none -stroke white -strokewidth 4 \
    -draw "roundrectangle $((c[0] * 2)),$((c[1] * 2)) $((c[2] * 2)),$((c[3] * 2)) 12,12" \
    -stroke white -strokewidth 4 -draw "stroke-dasharray 12 8 line $((px * 2)),$((tipy * 2)) $((px * 2)),$((b[1] * 2))" \
    -stroke none -fill white \
    -draw "polygon $((px * 2 - 18)),$((b[1] * 2 + 2)) $((px * 2 + 18)),$((b[1] * 2 + 2)) $((px * 2)),$((b[1] * 2 - 18))" \
    -draw "roundrectangle $((b[0] * 2)),$((b[1] * 2)) $((b[2] * 2)),$((b[3] * 2)) 16,16" \
    -font "$FONT" -fill '#333333' -pointsize 36 -gravity northwest \
    -annotate "+$((b[0] * 2 + 48))+$((b[1] * 2 + 40))" "$title" \
    -fill '#5A616B' -pointsize 26 -interline-spacing 14 \
    -annotate "+$((b[0] * 2 + 48))+$((b[1] * 2 + 112))" "$text" \
    -fill '#2F7CF6' -draw "roundrectangle $((n[0] * 2)),$((n[1] * 2)) $((n[2] * 2 - 1)),$((n[3] * 2 - 1)) 8,8" \
    -fill white -pointsize 26 -gravity northwest \
    -annotate "+$((n[0] * 2 + (n[2] - n[0] - ${#label} * 13)))+$((n[1] * 2 + 18))" "$label" \
    "$tmp"
  shrink "$tmp" "$out/$file" 998x622
}
guide_page guide0.png 11,6,95,44 30,90,430,270 53 44 '上传文件' \
  $'点击“上传”选择文件，或者直接把文件\n拖到窗口里，它们就会保存到云盘。' 330,215,410,250 '下一步'
guide_page guide1.png 91,6,577,44 150,130,570,345 334 44 '管理文件' \
  $'选中文件后，可以下载、分享、删除、\n重命名，或者移动到其他文件夹。' 450,290,530,325 '下一步'
guide_page guide2.png 693,6,987,44 540,390,960,595 840 44 '传输与分享' \
  $'“传输列表”显示上传和下载的进度；\n“我的分享”和“游戏配置”管理你的\n分享链接与游戏存档。' 715,540,795,575 '开始使用'

# The promotion panel: a done activity's tick.
circle_tick activity_done.png 16 '#21A366'
