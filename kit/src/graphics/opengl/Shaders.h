/*
 * GLSL sources for lighting that can be off or computed at either stage, chosen at run time by
 * uLightingMode: 0 leaves it off, 1 sums the lights at each vertex and interpolates the sums, 2
 * sums them again at each pixel. Both main functions call accumulateLights, so LIGHTING has to
 * stand ahead of VERTEX and FRAGMENT in the source that gets compiled. None of the strings carries
 * a #version line, so that has to come before them as well.
 */
#ifndef GAMELIB_GRAPHICS_OPENGL_SHADERS_H
#define GAMELIB_GRAPHICS_OPENGL_SHADERS_H

// The one shader program: the fixed-function lighting of the device
// (see GameLib/Graphics/Manager.h) off, per vertex or per pixel.

namespace GameLib::Graphics::Shaders {

// Shared by both stages: four point lights, att = intensity / distance.
inline constexpr const char* LIGHTING = R"(
uniform vec3 uEye;
uniform vec3 uLightPosition[4];
uniform vec3 uLightColor[4];
uniform float uLightIntensity[4];
uniform float uSharpness;

void accumulateLights(vec3 P, vec3 N, out vec3 diffuseLight, out vec3 specularLight) {
  diffuseLight = vec3(0.0);
  specularLight = vec3(0.0);
  vec3 V = uEye - P;
  float eyeDistance = length(V);
  V = eyeDistance > 0.0 ? V / eyeDistance : vec3(0.0, 0.0, 1.0);
  for (int i = 0; i < 4; ++i) {
    if (uLightIntensity[i] == 0.0) continue;
    vec3 L = uLightPosition[i] - P;
    float d = length(L);
    if (d <= 0.0) continue;
    L /= d;
    float att = uLightIntensity[i] / d;
    float nl = dot(N, L);
    if (nl <= 0.0) continue;
    diffuseLight += uLightColor[i] * (att * nl);
    vec3 H = L + V;
    float hl = length(H);
    if (hl > 0.0) {
      float nh = max(dot(N, H / hl), 1e-8);
      float shine = uSharpness > 0.0 ? pow(nh, uSharpness) : 1.0;
      specularLight += uLightColor[i] * (att * shine);
    }
  }
}
)";

// With w = 2, a projected z of 0 becomes -2 and a z of 2 becomes 2, the full clip range. A zero
// normal is kept at zero rather than divided by its length; its dot product with every light is
// then 0, so it receives no light. Outside mode 1 the light outputs are still written, since the
// fragment stage reads them whenever lighting is on.
inline constexpr const char* VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uProjectionView;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform int uLightingMode;

out vec4 vColor;
out vec2 vUv;
out vec3 vPosition;
out vec3 vNormal;
out vec3 vDiffuseLight;
out vec3 vSpecularLight;

void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
  vec4 clip = uProjectionView * world;
  // The projections map depth to 0..1; OpenGL clips z to -w..w.
  gl_Position = vec4(clip.x, clip.y, clip.z * 2.0 - clip.w, clip.w);
  vPosition = world.xyz;
  vec3 n = uNormalMatrix * aNormal;
  float nl = length(n);
  vNormal = nl > 0.0 ? n / nl : vec3(0.0);
  vColor = aColor;
  vUv = aUv;
  if (uLightingMode == 1) {
    accumulateLights(vPosition, vNormal, vDiffuseLight, vSpecularLight);
  } else {
    vDiffuseLight = vec3(0.0);
    vSpecularLight = vec3(0.0);
  }
}
)";

inline constexpr const char* FRAGMENT = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vPosition;
in vec3 vNormal;
in vec3 vDiffuseLight;
in vec3 vSpecularLight;

uniform sampler2D uTexture;
uniform int uLightingMode;
uniform vec3 uDiffuse;
uniform vec3 uSpecular;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform float uTransparency;
uniform int uAlphaTest;

out vec4 fragColor;

void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
  vec3 color;
  if (uLightingMode == 0) {
    color = base.rgb * uDiffuse;
  } else {
    vec3 diffuseLight = vDiffuseLight;
    vec3 specularLight = vSpecularLight;
    if (uLightingMode == 2) {
      float nl = length(vNormal);
      accumulateLights(vPosition, nl > 0.0 ? vNormal / nl : vec3(0.0), diffuseLight, specularLight);
    }
    color = base.rgb * uDiffuse * (uAmbient + diffuseLight) + uEmission + uSpecular * specularLight;
  }
  float alpha = base.a * uTransparency;
  // Alpha test of the opaque mode: an alpha that is 0 in 8 bits fails.
  if (uAlphaTest != 0 && alpha < 0.5 / 255.0) discard;
  fragColor = clamp(vec4(color, alpha), 0.0, 1.0);
}
)";

} // namespace GameLib::Graphics::Shaders

#endif
