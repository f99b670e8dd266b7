file(REMOVE_RECURSE
  "libkelva_core.a"
)
