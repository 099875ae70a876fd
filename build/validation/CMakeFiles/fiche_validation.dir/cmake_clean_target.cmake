file(REMOVE_RECURSE
  "libfiche_validation.a"
)
