# The game's layers, lowest first. Code in a layer may include its own layer
# and the layers below it, never one above (cmake/CheckLayers.cmake checks
# it; ARCHITECTURE.md says what each holds). A layer is a folder of src/;
# frontend/widget is a layer of its own below script and battle, which use
# its windows, while the rest of frontend sits above them.
set(QM_LAYERS
  util
  file
  render
  sound
  input
  data
  frontend/widget
  script
  battle
  frontend
  app)
