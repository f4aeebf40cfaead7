# Pictures of the file view and the address bar (skins/Orvane_Cloud/res): the path arrow and the home
# button of the address bar, the picture of programs in the file view and the picture a failed
# download of a game-configuration icon shows.
out=$root/skins/Orvane_Cloud/res
mkdir -p "$out"

chevron path_arrow.png 8x8 '#888F99' 1
house path_home.png 16 '#2F7CF6'
program_window exe.png 64 '#2F7CF6'
landscape umbo.png 64 '#888F99'
