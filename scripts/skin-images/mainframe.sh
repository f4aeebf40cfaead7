# Pictures of the main window (skins/Orvane_Cloud/res): tool-bar and header icons from the icon theme,
# recoloured to the palette, and the empty-folder picture.
out=$root/skins/Orvane_Cloud/res
mkdir -p "$out"

ink='#4A5260'      # tool-bar icons
white='#FFFFFF'    # icons on the blue header
themed_icon tb_back.png 16 "$ink" actions/go-previous
themed_icon tb_back_off.png 16 '#B8BEC7' actions/go-previous
themed_icon tb_forward.png 16 "$ink" actions/go-next
themed_icon tb_forward_off.png 16 '#B8BEC7' actions/go-next
themed_icon tb_refresh.png 16 "$ink" actions/view-refresh
themed_icon tb_upload.png 16 "$white" actions/go-up
themed_icon tb_newfolder.png 16 "$ink" actions/folder-new
themed_icon tb_download.png 16 "$ink" actions/go-down
themed_icon tb_share.png 16 "$ink" emblems/emblem-shared
themed_icon tb_delete.png 16 "$ink" places/user-trash
themed_icon tb_rename.png 16 "$ink" actions/document-edit
themed_icon tb_move.png 16 "$ink" actions/send-to
themed_icon tb_list.png 16 "$ink" actions/view-list
themed_icon tb_grid.png 16 "$ink" actions/view-grid
themed_icon tb_tasks.png 16 "$ink" emblems/emblem-synchronizing
themed_icon tb_shares.png 16 "$ink" emblems/emblem-shared
themed_icon tb_games.png 16 "$ink" categories/applications-games
themed_icon hd_search.png 16 '#888F99' actions/edit-find
themed_icon hd_menu.png 16 "$white" actions/open-menu
themed_icon empty_folder.png 32 '#C9D1DC' places/folder
spinner_gif busy.gif 32 '#2F7CF6'

# Greyed variants of the tool-bar icons for disabled buttons.
for icon in tb_newfolder tb_download tb_share tb_delete tb_rename tb_move tb_refresh; do
  "$IM" "$out/$icon.png" -fill '#B8BEC7' -colorize 100 -strip "PNG32:$out/${icon}_off.png"
done
# Sort arrows of the list header (10 x 10).
glyph up.png 10x10 '#888F99' '▲' 28
glyph down.png 10x10 '#888F99' '▼' 28
