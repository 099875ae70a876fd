# Empty dependencies file for fiche28150.
# This may be replaced when dependencies are built.
