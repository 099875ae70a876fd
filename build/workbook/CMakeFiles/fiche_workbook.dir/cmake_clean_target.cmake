file(REMOVE_RECURSE
  "libfiche_workbook.a"
)
