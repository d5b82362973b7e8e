#include "core/bo/element_icons.h"

int GetKindImageIndex(int id) {
  switch (id) {
    case 85: return 1;
    case 106: return 2;
    case 83: case 92: case 93: return 3;
    case 84: return 4;
    case 72: case 103: case 167: return 6;
    case 62: case 322: return 11;
    case 9: return 14;
    case 55: return 15;
    case 63: case 270: return 18;
    case 39: case 350: return 19;
    case 73: return 28;
    case 74: return 30;
    case 77: return 32;
    case 64: case 65: case 149: case 173: case 187: case 252: case 253: case 254: case 255: case 256:
    case 257: case 258: case 259: case 262: case 276: case 323: return 35;
    case 71: case 201: case 345: return 40;
    case 161: return 41;
    case 195: return 45;
    case 200: return 47;
    case 210: case 211: return 49;
    case 46: return 50;
    case 164: return 51;
    case 352: return 52;
    case 165: return 53;
    case 197: return 54;
    case 36: return 55;
    case 213: return 56;
    case 214: return 57;
    case 209: return 68;
    case 218: return 69;
    case 224: return 73;
    case 70: return 86;
    case 243: return 97;
    case 272: return 102;
    case 264: return 104;
    case 263: return 105;
    case 247: return 106;
    case 249: return 109;
    case 248: return 110;
    case 277: return 111;
    case 278: return 113;
    case 284: return 125;
    case 313: return 130;
    case 314: return 131;
    case 315: return 132;
    case 317: return 133;
    case 174: return 136;
    case 199: return 137;
    case 185: return 138;
    case 198: return 139;
    case 308: return 140;
    case 319: return 141;
    case 344: return 142;
    case 346: return 145;
    case 347: return 148;
    case 351: return 149;
    default: return 21;
  }
}
