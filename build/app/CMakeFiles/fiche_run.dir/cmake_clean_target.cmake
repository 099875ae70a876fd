file(REMOVE_RECURSE
  "libfiche_run.a"
)
