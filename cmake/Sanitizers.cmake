# Test builds run under AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer comes with
# AddressSanitizer), or under ThreadSanitizer for the engine and queue suites.
if(ORVANE_SANITIZE)
  set(_san_flags -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer -g -O1)
  if(ORVANE_SANITIZE MATCHES "undefined")
    list(APPEND _san_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_san_flags})
  add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()
