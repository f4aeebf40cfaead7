# Pictures of the folder chooser of the move command (skins/Orvane_Cloud/res): the fold buttons of its
# tree, each the fold arrow with the folder's picture beside it (40 x 28), closed while a node is folded
# and open while it is expanded; the root's folder is filled with the primary colour.
out=$root/skins/Orvane_Cloud/res
mkdir -p "$out"

# tree_fold <file> <folded|expanded> <fill> <outline>
tree_fold() {
  local file=$1 state=$2 fill=$3 outline=$4 tmp
  local arrow="polyline 22,42 38,56 22,70"
  [ "$state" = expanded ] && arrow="polyline 16,48 30,62 44,48"
  local args=(-size 160x112 xc:none
              -fill none -stroke '#888F99' -strokewidth 6 -draw "stroke-linecap round stroke-linejoin round $arrow"
              -fill "$fill" -stroke "$outline" -strokewidth 5
              -draw "stroke-linejoin round polygon 70,26 98,26 106,36 150,36 150,86 70,86")
  if [ "$state" = expanded ]; then
    args+=(-fill '#E6F0FE' -draw "stroke-linejoin round polygon 80,50 156,50 146,86 70,86")
  fi
  tmp=$(mktemp --suffix=.png)
  "$IM" "${args[@]}" "$tmp"
  shrink "$tmp" "$out/$file" 40x28
}

tree_fold tree_folded.png folded '#A9C8FB' '#2F7CF6'
tree_fold tree_expanded.png expanded '#A9C8FB' '#2F7CF6'
tree_fold tree_root_folded.png folded '#2F7CF6' '#2563C9'
tree_fold tree_root_expanded.png expanded '#2F7CF6' '#2563C9'
