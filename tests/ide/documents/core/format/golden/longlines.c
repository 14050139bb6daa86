/* Long lines, one-statement bodies and a few oddities. */
static const char banner[] = "Bootloader version 2, waiting for a host on the serial port, press a key";

/* Bit 0 of flags masks the sum to 8 bits. The out value is stored before the final folding: with
   flags 2 a sum of 0x1FE is stored as it is, while 0xFF is returned. */
int checksum(const unsigned char *data, int length, int seed, int flags, int *status_out_pointer)
{
  int sum = seed;
  int i;
  for (i = 0; i < length; i++)
    sum += data[i];
  if (flags & 1)
    if (sum > 255)
      sum = sum & 0xFF;
  if (status_out_pointer != 0 && length > 0 && flags != 0 && sum != 0 && seed >= 0 && i == length)
    *status_out_pointer = sum;
  while (sum > 0xFF) sum -= 0xFF;
  return sum;
}

float scale_reading(int raw)
{
  /* A raw of 1000 gives 1.5 + 20 = 21.5. */
  float v = raw * 1.5e-3 + 2.0E+1;
  if (raw < 0)
    return -1;
  return v;
}

void copy_block(unsigned char *dst, const unsigned char *src, int n) { while (n--) *dst++ = *src++; }

int lookup(struct entry *e, int key)
{
  if (e->key == key && e->value != 0 && e->next != 0 && e->next->key != key && e->flags == 0x55)
  {
    return e->value;
  }
  return 0;
}
