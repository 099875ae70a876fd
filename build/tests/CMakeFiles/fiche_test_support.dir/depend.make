# Empty dependencies file for fiche_test_support.
# This may be replaced when dependencies are built.
