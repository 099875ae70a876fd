file(REMOVE_RECURSE
  "libfiche_test_support.a"
)
