# sl_required_target_present(<source> <out-var>): a test or benchmark of a module that may be left
# out of the build names it on a line "// requires: <target>"; <out-var> is false when that
# target is not part of this build.
function(sl_required_target_present src out)
  file(STRINGS ${src} requires REGEX "^// requires: " LIMIT_COUNT 1)
  set(present TRUE)
  if(requires)
    string(REPLACE "// requires: " "" required_target "${requires}")
    if(NOT TARGET ${required_target})
      set(present FALSE)
    endif()
  endif()
  set(${out} ${present} PARENT_SCOPE)
endfunction()
