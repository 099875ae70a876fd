# Empty dependencies file for fiche_workbook.
# This may be replaced when dependencies are built.
