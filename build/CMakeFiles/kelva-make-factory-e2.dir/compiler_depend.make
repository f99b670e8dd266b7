# Empty compiler generated dependencies file for kelva-make-factory-e2.
# This may be replaced when dependencies are built.
