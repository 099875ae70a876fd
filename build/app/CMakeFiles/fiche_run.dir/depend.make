# Empty dependencies file for fiche_run.
# This may be replaced when dependencies are built.
