/* Finds the focus rectangle in a picture of a window and says how close it comes to what else is drawn.
 *   kestrix_focus_check PLAIN.ppm SHOWN.ppm NAME:LEFT,TOP,WIDTH,HEIGHT...
 * PLAIN is the window with no focus drawn, SHOWN the same window with the focus somewhere. The
 * focus rectangle is dotted: its dots are the pixels dark in SHOWN and not in PLAIN of which no
 * four-neighbour is one too (so a solid frame a button gains with the focus is none). The area
 * holding the most dots, at least 8, is the control with the focus; for its dots this prints
 *   NAME DOTS TOUCHING LEFT,TOP,RIGHT,BOTTOM GAP_LEFT GAP_TOP GAP_RIGHT GAP_BOTTOM
 * TOUCHING: the dots on or beside (of eight neighbours) a pixel drawn in PLAIN, down to a letter's
 * lightest smoothed edge; the box is the dots' (inclusive); each gap the blank pixels between a
 * side of it and the nearest drawn pixel inside it, "-" when nothing is drawn inside. Prints "none" when no area has 8 dots. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    int width, height;
    unsigned char* rgb;
} Picture;

static int Number(FILE* f) {
    int c = fgetc(f);
    while (c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        if (c == '#') {
            while (c != '\n' && c != EOF) c = fgetc(f);
        }
        c = fgetc(f);
    }
    int n = 0;
    while (c >= '0' && c <= '9') {
        n = n * 10 + (c - '0');
        c = fgetc(f);
    }
    return n;
}

static int Load(const char* path, Picture* p) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    int ok = fgetc(f) == 'P' && fgetc(f) == '6';
    if (ok) {
        p->width = Number(f);
        p->height = Number(f);
        ok = Number(f) == 255 && p->width > 0 && p->height > 0;
    }
    if (ok) {
        const size_t size = (size_t)p->width * (size_t)p->height * 3;
        p->rgb = malloc(size);
        ok = p->rgb && fread(p->rgb, 1, size, f) == size;
    }
    fclose(f);
    return ok;
}

static int Darker(const Picture* p, int x, int y, int limit) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return 0;
    const unsigned char* c = p->rgb + ((size_t)y * (size_t)p->width + (size_t)x) * 3;
    return c[0] * 299 + c[1] * 587 + c[2] * 114 < limit * 1000;
}

static Picture plain, shown;

/* A dark pixel, as the dots and the letters' strokes are. */
static int Dark(const Picture* p, int x, int y) { return Darker(p, x, y, 96); }
/* Anything drawn on a control's face, down to the letters' lightest smoothed edge. */
static int Drawn(int x, int y) { return Darker(&plain, x, y, 192); }

static int New(int x, int y) { return Dark(&shown, x, y) && !Dark(&plain, x, y); }

static int Dot(int x, int y) {
    return New(x, y) && !New(x - 1, y) && !New(x + 1, y) && !New(x, y - 1) && !New(x, y + 1);
}

typedef struct {
    char name[64];
    int left, top, right, bottom; /* exclusive right and bottom */
} Area;

static int DotsIn(const Area* a) {
    int n = 0;
    for (int y = a->top; y < a->bottom; ++y) {
        for (int x = a->left; x < a->right; ++x) n += Dot(x, y);
    }
    return n;
}

static void PrintGap(int gap) {
    if (gap < 0) {
        printf(" -");
    } else {
        printf(" %d", gap);
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: kestrix_focus_check PLAIN.ppm SHOWN.ppm NAME:LEFT,TOP,WIDTH,HEIGHT...\n");
        return 2;
    }
    if (!Load(argv[1], &plain) || !Load(argv[2], &shown) || plain.width != shown.width ||
        plain.height != shown.height) {
        fprintf(stderr, "kestrix_focus_check: %s and %s are no two binary PPMs of one size\n", argv[1], argv[2]);
        return 2;
    }
    Area best;
    int bestDots = 0;
    for (int i = 3; i < argc; ++i) {
        Area a;
        int w = 0, h = 0;
        const char* colon = strrchr(argv[i], ':');
        if (!colon || colon - argv[i] >= (int)sizeof a.name ||
            sscanf(colon + 1, "%d,%d,%d,%d", &a.left, &a.top, &w, &h) != 4) {
            fprintf(stderr, "kestrix_focus_check: no area in \"%s\"\n", argv[i]);
            return 2;
        }
        memcpy(a.name, argv[i], (size_t)(colon - argv[i]));
        a.name[colon - argv[i]] = '\0';
        a.right = a.left + w;
        a.bottom = a.top + h;
        const int dots = DotsIn(&a);
        if (dots > bestDots) {
            best = a;
            bestDots = dots;
        }
    }
    if (bestDots < 8) {
        printf("none\n");
        return 0;
    }
    int touching = 0, l = shown.width, t = shown.height, r = -1, b = -1;
    for (int y = best.top; y < best.bottom; ++y) {
        for (int x = best.left; x < best.right; ++x) {
            if (!Dot(x, y)) continue;
            int near = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) near |= Drawn(x + dx, y + dy);
            }
            touching += near;
            if (x < l) l = x;
            if (x > r) r = x;
            if (y < t) t = y;
            if (y > b) b = y;
        }
    }
    /* What is drawn inside the rectangle: the caption. */
    int il = r, it = b, ir = l, ib = t;
    for (int y = t + 1; y < b; ++y) {
        for (int x = l + 1; x < r; ++x) {
            if (!Drawn(x, y)) continue;
            if (x < il) il = x;
            if (x > ir) ir = x;
            if (y < it) it = y;
            if (y > ib) ib = y;
        }
    }
    printf("%s %d %d %d,%d,%d,%d", best.name, bestDots, touching, l, t, r, b);
    const int inside = ir >= il;
    PrintGap(inside ? il - l - 1 : -1);
    PrintGap(inside ? it - t - 1 : -1);
    PrintGap(inside ? r - ir - 1 : -1);
    PrintGap(inside ? b - ib - 1 : -1);
    printf("\n");
    return 0;
}
