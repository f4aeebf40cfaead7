# Pictures every program's windows share (skins/shared/res): title-bar buttons, check boxes, the
# message-box signs and the logo.
out=$root/skins/shared/res
mkdir -p "$out"

cross close.png 16 white 2
cross close_dark.png 16 '#888F99' 2
dash min.png 16 white 2
box check_off.png 16 white '#B8BEC7'
box check_on.png 16 '#2F7CF6' '#2F7CF6' white
box check_off_hot.png 16 white '#2F7CF6'
circle_glyph sign_info.png 40 '#2F7CF6' 'i'
circle_glyph sign_question.png 40 '#2F7CF6' '?'
circle_glyph sign_warning.png 40 '#FB9200' '!'
circle_glyph sign_error.png 40 '#EA393A' '×'
circle_tick sign_ok.png 40 '#21A366'
circle_glyph logo.png 64 white '云' '#2F7CF6'
circle_glyph logo_small.png 24 white '云' '#2F7CF6'
