# Empty compiler generated dependencies file for fiche_validation.
# This may be replaced when dependencies are built.
