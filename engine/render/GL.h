// The one place the OpenGL ES 2.0 headers are included, so every renderer file sees the same
// declarations. Extension entry points (vertex array objects) are looked up at run time by
// GLCapabilities, never called through the prototypes of the extension header.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
