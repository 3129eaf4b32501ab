"""The scene generators, one module per scene; tools/make_scenes.py runs them."""
