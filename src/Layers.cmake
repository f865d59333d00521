# The game's layers, lowest first: each is a top-level folder of src/. Code
# in a layer may include its own layer and the layers below it, never one
# above (cmake/CheckLayers.cmake checks it; ARCHITECTURE.md says what each
# holds). widget sits below script and battle, which open its windows, and
# below frontend, whose screens are built of them.
set(QM_LAYERS
  util
  file
  render
  sound
  input
  data
  widget
  script
  battle
  frontend
  app)
