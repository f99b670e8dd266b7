# Empty custom commands generated dependencies file for factory_e2.
# This may be replaced when dependencies are built.
