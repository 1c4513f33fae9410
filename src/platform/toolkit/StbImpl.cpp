// The one place the stb rectangle packer and font rasteriser are compiled.
// The packer comes first so that the font baker packs with it.

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
