"""Converters that turn free fonts shipped by Debian into the program's glyph tables."""
