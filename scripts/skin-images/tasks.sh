# Pictures of the task window (skins/Orvane_Cloud/res/tasks): the kind of each row and the row buttons,
# grey at rest and blue (cancel: red) under the mouse.
out=$root/skins/Orvane_Cloud/res/tasks
mkdir -p "$out"

arrow_disc kind_download.png 32 '#2F7CF6' down
arrow_disc kind_upload.png 32 '#21A366' up
arrow_disc empty.png 64 '#D0D5DC' down
pause_bars pause.png 20 '#888F99'
pause_bars pause_hot.png 20 '#2F7CF6'
play_triangle resume.png 20 '#888F99'
play_triangle resume_hot.png 20 '#2F7CF6'
cross cancel.png 20 '#888F99' 2
cross cancel_hot.png 20 '#EA393A' 2
folder_shape folder.png 20 '#888F99'
folder_shape folder_hot.png 20 '#2F7CF6'
"$IM" -size 8x2 'xc:#2F7CF6' -strip "PNG32:$out/tab_line.png"
