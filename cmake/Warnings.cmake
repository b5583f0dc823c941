# Warnings for our own targets only (the desktop build and the web build both include this).
option(RL_WERROR "Treat warnings in our code as errors" OFF)

function(rl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
