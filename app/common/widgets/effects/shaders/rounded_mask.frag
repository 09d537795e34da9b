#version 440
// The source with its corners cut round: each corner has its own radius (0 keeps it square), and
// the edge of a rounded corner is smoothed over one pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec4 radii; // top left, top right, bottom right, bottom left
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 p = qt_TexCoord0 * size;
    vec2 halfSize = size * 0.5;
    bool right = p.x > halfSize.x;
    bool bottom = p.y > halfSize.y;
    float r = bottom ? (right ? radii.z : radii.w) : (right ? radii.y : radii.x);
    r = min(r, min(halfSize.x, halfSize.y));
    // Distance from the centre of the corner's circle, in the corner's own quarter.
    vec2 fromCorner = abs(p - halfSize) - (halfSize - vec2(r));
    float outside = length(max(fromCorner, vec2(0.0))) - r;
    float coverage = r > 0.0 ? clamp(0.5 - outside, 0.0, 1.0) : 1.0;
    fragColor = texture(source, qt_TexCoord0) * coverage * qt_Opacity;
}
