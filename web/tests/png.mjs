// Reads the PNG files a browser's screenshot makes (8-bit RGB or RGBA, not interlaced) to RGBA.
import { inflateSync } from 'node:zlib';

export const PNG = {
  read(buf) {
    if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
    let pos = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (pos < buf.length) {
      const len = buf.readUInt32BE(pos);
      const type = buf.toString('latin1', pos + 4, pos + 8);
      const body = buf.subarray(pos + 8, pos + 8 + len);
      if (type === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        const depth = body[8], color = body[9], interlace = body[12];
        if (depth !== 8 || interlace !== 0 || (color !== 2 && color !== 6)) throw new Error('unsupported PNG');
        channels = color === 6 ? 4 : 3;
      } else if (type === 'IDAT') {
        data.push(body);
      } else if (type === 'IEND') {
        break;
      }
      pos += 12 + len;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const out = new Uint8Array(width * height * 4);
    let prev = new Uint8Array(stride), line = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
      const filter = raw[y * (stride + 1)];
      const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      for (let i = 0; i < stride; ++i) {
        const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
        let v = src[i];
        if (filter === 1) v += a;
        else if (filter === 2) v += b;
        else if (filter === 3) v += (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        line[i] = v & 255;
      }
      for (let x = 0; x < width; ++x) {
        out[(y * width + x) * 4] = line[x * channels];
        out[(y * width + x) * 4 + 1] = line[x * channels + 1];
        out[(y * width + x) * 4 + 2] = line[x * channels + 2];
        out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
      }
      [prev, line] = [line, prev];
    }
    return { width, height, rgba: out };
  },
};
