#version 440
// A soft glow around a rounded rectangle: full colour at the rectangle's edge, fading to nothing
// over the glow's width. The item is the rectangle grown by the glow's width on every side.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;        // of the whole item
    float glowWidth;
    float cornerRadius; // of the rectangle itself
    float spread;     // 0..1: the share of the glow kept at full colour before it fades
    vec4 color;       // premultiplied
};

void main()
{
    vec2 p = qt_TexCoord0 * size;
    vec2 halfSize = size * 0.5;
    vec2 inner = max(halfSize - vec2(glowWidth), vec2(0.0));
    float r = min(cornerRadius, min(inner.x, inner.y));
    vec2 fromCorner = abs(p - halfSize) - (inner - vec2(r));
    float dist = length(max(fromCorner, vec2(0.0))) + min(max(fromCorner.x, fromCorner.y), 0.0) - r;
    float fade = 1.0 - smoothstep(glowWidth * spread, glowWidth, dist);
    fragColor = color * fade * fade * qt_Opacity;
}
