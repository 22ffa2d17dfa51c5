#include <optional>
#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/FontLibrary.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

namespace plat {
namespace {

constexpr int kMinSvgPixels = 8;
constexpr int kMaxSvgPixels = 4096;
// A text texture not drawn for this many frames is freed.
constexpr std::int64_t kTextKeepFrames = 120;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

float ShownPixels(const DrawItem& item) {
    const Vec2 up = item.corners[1] - item.corners[0];
    const Vec2 across = item.corners[3] - item.corners[0];
    return std::max(up.Length(), across.Length());
}

bool IsSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// How far a line drawn `drawnWidth` wide moves right when it was laid out `laidOutWidth` wide, so that
// its alignment holds even when drawn glyphs are wider or narrower than measured.
float AlignmentShift(TextAlign align, float laidOutWidth, float drawnWidth) {
    switch (align) {
        case TextAlign::UpperCenter:
        case TextAlign::MiddleCenter:
        case TextAlign::LowerCenter:
            return (laidOutWidth - drawnWidth) * 0.5f;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return laidOutWidth - drawnWidth;
        default:
            return 0;
    }
}


// SDL's software renderer reads past a texture's edge when two textured triangles make a rectangle
// (it takes a copy path of its own for them). Such quads are drawn as rotated copies here, and other
// textured shapes one triangle per call, which never takes that path.
struct TexturedQuad {
    SDL_Rect source;
    SDL_FRect target;
    double angle;
    SDL_Color color;
};

std::optional<TexturedQuad> AsTexturedQuad(const SDL_Vertex* vertices, const int* indices, int indexCount,
                                           SDL_Texture* texture) {
    if (indexCount != 6) return std::nullopt;
    int corners[4];
    int unique = 0;
    for (int k = 0; k < 6; ++k) {
        const int v = indices[k];
        if (std::find(corners, corners + unique, v) != corners + unique) continue;
        if (unique == 4) return std::nullopt;
        corners[unique++] = v;
    }
    if (unique != 4) return std::nullopt;
    float u0 = 2, u1 = -1, v0 = 2, v1 = -1;
    for (int c : corners) {
        u0 = std::min(u0, vertices[c].tex_coord.x), u1 = std::max(u1, vertices[c].tex_coord.x);
        v0 = std::min(v0, vertices[c].tex_coord.y), v1 = std::max(v1, vertices[c].tex_coord.y);
    }
    const SDL_Vertex* at[2][2] = {};
    for (int c : corners) {
        const SDL_FPoint uv = vertices[c].tex_coord;
        const bool uMin = uv.x == u0, uMax = uv.x == u1, vMin = uv.y == v0, vMax = uv.y == v1;
        if ((uMin == uMax) || (vMin == vMax)) return std::nullopt;
        at[uMax][vMax] = &vertices[c];
    }
    for (int c = 1; c < 4; ++c) {
        const SDL_Color a = vertices[corners[0]].color, b = vertices[corners[c]].color;
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return std::nullopt;
    }
    if (!at[0][0] || !at[1][0] || !at[0][1] || !at[1][1]) return std::nullopt;
    const SDL_FPoint p00 = at[0][0]->position, p10 = at[1][0]->position, p01 = at[0][1]->position,
                     p11 = at[1][1]->position;
    const float ax = p10.x - p00.x, ay = p10.y - p00.y, bx = p01.x - p00.x, by = p01.y - p00.y;
    // Only an unmirrored parallelogram with right angles is a rotated rectangle.
    if (std::abs(p00.x + p11.x - p10.x - p01.x) > 0.5f || std::abs(p00.y + p11.y - p10.y - p01.y) > 0.5f ||
        ax * by - ay * bx <= 0 || std::abs(ax * bx + ay * by) > 1e-3f * std::hypot(ax, ay) * std::hypot(bx, by))
        return std::nullopt;
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return std::nullopt;
    TexturedQuad quad;
    quad.source = {int(std::lround(u0 * w)), int(std::lround(v0 * h)), std::max(1, int(std::lround((u1 - u0) * w))),
                   std::max(1, int(std::lround((v1 - v0) * h)))};
    const float width = std::hypot(ax, ay), height = std::hypot(bx, by);
    const float cx = (p10.x + p01.x) * 0.5f, cy = (p10.y + p01.y) * 0.5f;
    quad.target = {cx - width * 0.5f, cy - height * 0.5f, width, height};
    quad.angle = std::atan2(ay, ax) * 180.0 / 3.14159265358979;
    quad.color = at[0][0]->color;
    return quad;
}
}  // namespace

std::size_t SdlRenderer::PictureKeyHash::operator()(const PictureKey& k) const {
    return std::hash<std::string>()(k.file) * 31 + std::hash<int>()(k.bucket);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, texture] : pictures_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
}

int SdlRenderer::SvgBucketPixels(float shownPixels) {
    const float px = std::clamp(shownPixels, float(kMinSvgPixels), float(kMaxSvgPixels));
    // Quarter-octave steps: at most about 19% more pixels than shown.
    const float step = std::ceil(std::log2(px) * 4.0f - 1e-4f) / 4.0f;
    return std::clamp(int(std::lround(std::exp2(step))), kMinSvgPixels, kMaxSvgPixels);
}

void SdlRenderer::DrawInterface(Vec2 targetSize) {
    CollectDrawItems(list_);
    Draw(list_, targetSize);
}

void SdlRenderer::Draw(const DrawList& list, Vec2 targetSize) {
    ++frame_;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const float height = targetSize.y;
    vertices_.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        vertices_[i].position = {v.position.x, height - v.position.y};
        vertices_[i].color = ToSdl(v.color);
        vertices_[i].tex_coord = {v.uv.x, 1.0f - v.uv.y};
    }
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawKind::Triangles) {
            DrawTriangles(list, item, height);
        } else {
            DrawTextLines(list, item, height);
        }
    }
    EvictUnusedText();
}

void SdlRenderer::DrawTriangles(const DrawList& list, const DrawItem& item, float) {
    if (item.indexCount <= 0) return;
    SDL_Texture* texture = nullptr;
    if (item.sprite) {
        texture = PictureTexture(*item.sprite, ShownPixels(item));
        if (!texture) return;  // already reported; the picture is left out
    }
    DrawShape(texture, vertices_.data(), int(vertices_.size()), list.indices.data() + item.firstIndex,
              item.indexCount);
}

void SdlRenderer::DrawShape(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    if (!texture) {
        SDL_RenderGeometry(renderer_, nullptr, vertices, vertexCount, indices, indexCount);
        return;
    }
    if (auto quad = AsTexturedQuad(vertices, indices, indexCount, texture)) {
        SDL_SetTextureColorMod(texture, quad->color.r, quad->color.g, quad->color.b);
        SDL_SetTextureAlphaMod(texture, quad->color.a);
        SDL_RenderCopyExF(renderer_, texture, &quad->source, &quad->target, quad->angle, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }
    for (int k = 0; k + 3 <= indexCount; k += 3)
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices + k, 3);
}

void SdlRenderer::DrawTextLines(const DrawList& list, const DrawItem& item, float height) {
    const auto* label = dynamic_cast<const Label*>(item.source);
    const std::vector<LabelLine>* laidOut = label ? &label->Lines() : nullptr;
    const Vec2 corner0 = item.corners[0];
    const Vec2 corner3 = item.corners[3];
    const float rectPixels = (corner3 - corner0).Length();
    const float rectUnits = label && label->GetRect() ? label->GetRect()->Size().x : 0;
    const float pixelsPerUnit = rectUnits > 0 ? rectPixels / rectUnits : 1;

    const float radians = item.rotation * 3.14159265f / 180.0f;
    const Vec2 right{std::cos(radians), std::sin(radians)};
    const Vec2 down{std::sin(radians), -std::cos(radians)};

    for (int i = 0; i < item.textCount; ++i) {
        const DrawText& line = list.texts[std::size_t(item.firstText + i)];
        const TextTexture* text = TextLine(line.text, int(std::lround(line.fontPixels)));
        if (!text) continue;
        float shift = 0;
        if (laidOut && laidOut->size() == std::size_t(item.textCount)) {
            shift = AlignmentShift(label->Alignment(), (*laidOut)[std::size_t(i)].width * pixelsPerUnit,
                                   float(text->width));
        }
        const Vec2 topLeft = line.topLeft + right * shift;
        const Vec2 corners[4] = {topLeft, topLeft + right * float(text->width),
                                 topLeft + right * float(text->width) + down * float(text->height),
                                 topLeft + down * float(text->height)};
        const SDL_FPoint uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex quad[4];
        for (int k = 0; k < 4; ++k) {
            quad[k].position = {corners[k].x, height - corners[k].y};
            quad[k].color = ToSdl(line.color);
            quad[k].tex_coord = uvs[k];
        }
        static const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
        DrawShape(text->texture, quad, 4, kQuadIndices, 6);
    }
}

SDL_Texture* SdlRenderer::PictureTexture(const Sprite& sprite, float shownPixels) {
    const bool svg = IsSvg(sprite.file);
    PictureKey key{sprite.file.string(), svg ? SvgBucketPixels(shownPixels) : 0};
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (svg) {
        const int longest = std::max(sprite.width, sprite.height);
        const float aspect = longest > 0 ? float(key.bucket) / float(longest) : 1.0f;
        SDL_RWops* rw = SDL_RWFromFile(key.file.c_str(), "rb");
        SDL_Surface* surface =
            rw ? IMG_LoadSizedSVG_RW(rw, std::max(1, int(std::lround(sprite.width * aspect))),
                                     std::max(1, int(std::lround(sprite.height * aspect))))
               : nullptr;
        if (rw) SDL_RWclose(rw);
        if (surface) {
            texture = SDL_CreateTextureFromSurface(renderer_, surface);
            SDL_FreeSurface(surface);
        }
    } else {
        texture = IMG_LoadTexture(renderer_, key.file.c_str());
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else if (reported_.insert(key.file).second) {
        Log::Error("Picture '" + key.file + "' cannot be read (" + SDL_GetError() + "); it is not drawn");
    }
    pictures_.emplace(std::move(key), texture);
    return texture;
}

const SdlRenderer::TextTexture* SdlRenderer::TextLine(std::string_view text, int pixels) {
    if (text.empty() || pixels < 1) return nullptr;
    std::string key = std::to_string(pixels) + ':';
    key += text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_ ? fonts_->AtPixels(pixels) : nullptr;
    if (!font) return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    TextTexture made;
    made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    made.width = surface->w;
    made.height = surface->h;
    made.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), made).first->second;
}

void SdlRenderer::EvictUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat
