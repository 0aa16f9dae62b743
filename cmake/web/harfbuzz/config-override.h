/* The web edition's HarfBuzz is built lean and mini (HB_LEAN, HB_MINI): the OpenType shaper over
   the game's fonts, without the parts the game never calls (AAT, the legacy kern and fallback
   shaping, CFF outlines, colour, drawing, variations, metrics, names), a sixth of the module
   smaller. It still opens its fonts from their files (engine/text/font_face.cpp). */
#undef HB_NO_OPEN
