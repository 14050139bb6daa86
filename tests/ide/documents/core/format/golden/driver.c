/* Serial link driver: a receive ring and a small command parser. */
#include "board.h"
#include "uart.h"

#define RX_SIZE 32
#define CMD_READ  0x52
#define CMD_WRITE 0x57

static unsigned char rx_ring[RX_SIZE];
static unsigned char rx_head,rx_tail;
static int errors;

void uart_init(unsigned long baud)
{
unsigned int divisor;
  divisor=(unsigned int)(FOSC/(16*baud))-1;
    SPBRG=divisor&0xFF;
  TXSTA = 0x24 ;
  RCSTA = 0x90 ;
  rx_head = rx_tail = 0;
}

void uart_isr(void)
{
  unsigned char c;
  if (RCSTA & 0x06)
  {
     RCSTA&=~0x10;
     RCSTA|=0x10;
     errors++;
     return;
  }
  c=RCREG;
  /* One slot stays free, so the ring holds at most 31 bytes: if it could fill up, head would equal
     tail, which uart_getc reads as empty. */
  if(((rx_head+1)%RX_SIZE)!=rx_tail)
  {
    rx_ring[rx_head]=c;
    rx_head=(rx_head+1)%RX_SIZE;
  }
  else
  {
    errors ++ ;
  }
}

/* Returns int so that -1, for an empty ring, differs from all byte values 0 to 255. */
int uart_getc(void)
{
  int c;
  if (rx_head == rx_tail)
    return -1;
  c = rx_ring[rx_tail];
  rx_tail = (rx_tail + 1) % RX_SIZE;
  return c;
}

void handle_command(unsigned char cmd, unsigned char *buf, int len)
{
  int i;
  switch (cmd)
  {
  case CMD_READ:
    for (i = 0; i < len; i++)
    {
      /* Zeros are replaced in place from the front, so each takes the byte already mended before
         it: 5,0,0 becomes 5,5,5. */
      if (buf[i] == 0)
      {
        if (i > 0 && buf[i-1] != 0)
          buf[i] = buf[i-1];
        else
        {
          buf[i] = 0xFF;
          errors++;
        }
      }
    }
    break;
  case CMD_WRITE:
    while (len-- > 0)
      uart_putc(*buf++);
    break;
  default:
    errors++;
  }
}
