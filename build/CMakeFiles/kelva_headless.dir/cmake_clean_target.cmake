file(REMOVE_RECURSE
  "libkelva_headless.a"
)
