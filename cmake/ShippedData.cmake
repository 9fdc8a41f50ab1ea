# The program's own data, read from the installation and never copied into a data folder:
# whole folders, each laid out beside the program (or in share/sansu when installed for the
# system) and replaced whole by every build and install. A path is relative to the source
# tree unless absolute; a new kind of shipped data is one more line here.
set(SANSU_SHIPPED_FOLDERS
  sound
)
