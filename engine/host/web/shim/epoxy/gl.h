// The web has WebGL 2, OpenGL ES 3.0's subset: the renderer's GL ES path, with no loader.
#pragma once
#include <GLES3/gl3.h>
