file(REMOVE_RECURSE
  "libfiche_output.a"
)
