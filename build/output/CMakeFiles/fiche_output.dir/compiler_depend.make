# Empty compiler generated dependencies file for fiche_output.
# This may be replaced when dependencies are built.
