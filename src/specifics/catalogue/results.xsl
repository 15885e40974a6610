<?xml version="1.0" encoding="UTF-8"?>
<!-- The catalogue search's result page: one row per product family, shown by its first
     product; "More Like This" posts the form with that product's id. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:variable name="spacer" select="'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7'"/>

<xsl:template name="photo">
  <xsl:param name="product"/>
  <xsl:choose>
    <xsl:when test="$product/@stockPhotoURL != ''">
      <td align="center"><img src="{$product/@stockPhotoURL}" prodid="{$product/@id}"/></td>
    </xsl:when>
    <xsl:when test="$product/@stockPhotoURL">
      <td align="center">
        <table border="0" cellpadding="0" cellspacing="0" width="70" height="70">
          <tr><td colspan="3" bgcolor="#000000"><img src="{$spacer}" width="70" height="1"/></td></tr>
          <tr>
            <td bgcolor="#000000"><img src="{$spacer}" width="1" height="68"/></td>
            <td align="center" valign="middle" width="68"><font size="1">No stock photo available</font></td>
            <td bgcolor="#000000"><img src="{$spacer}" width="1" height="68"/></td>
          </tr>
          <tr><td colspan="3" bgcolor="#000000"><img src="{$spacer}" width="70" height="1"/></td></tr>
        </table>
      </td>
    </xsl:when>
  </xsl:choose>
</xsl:template>

<!-- The title, as a link to the product's details where its address is a web address
     (http or https, in any case, blanks around it left out); any other address
     (javascript:, data:, file: ...) would run or open in the page: the title stays text. -->
<xsl:template name="link">
  <xsl:param name="url"/>
  <xsl:param name="text"/>
  <xsl:variable name="address" select="normalize-space($url)"/>
  <xsl:variable name="scheme"
                select="translate(substring-before($address, ':'), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
  <xsl:choose>
    <xsl:when test="($scheme = 'http' or $scheme = 'https') and starts-with(substring-after($address, ':'), '//')">
      <a href="{$address}" target="_blank"><xsl:value-of select="$text"/></a>
    </xsl:when>
    <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="title">
  <xsl:param name="product"/>
  <td><xsl:call-template name="link">
    <xsl:with-param name="url" select="$product/DetailsURL"/>
    <xsl:with-param name="text" select="$product/Attributes/Attribute[Label='Title']/ValueList/Value/ValueLiteral"/>
  </xsl:call-template></td>
</xsl:template>

<xsl:template match="/">
  <html>
    <head>
      <script type="text/javascript">function Subm(id) { document.catlog.setAttribute('prodid', id); document.catlog.submit(); }</script>
    </head>
    <body>
      <form name="catlog" method="post" action="atts.html">
        <table border="0">
          <xsl:for-each select="Kivo/ProductSearchResults/SearchResponses/SearchResponse[@id='1']/AttributeSet/ProductFamily">
            <xsl:variable name="first" select="(ProductChildren//Product)[1]"/>
            <tr>
              <td><input type="radio" name="rdb" prodid="{$first/@id}"/></td>
              <xsl:call-template name="photo"><xsl:with-param name="product" select="$first"/></xsl:call-template>
              <td>&#160;&#160;</td>
              <xsl:call-template name="title"><xsl:with-param name="product" select="$first"/></xsl:call-template>
              <xsl:if test="count(ProductChildren//Product) &gt; 1">
                <td><input type="button" value="More Like This" prodid="{$first/@id}"
                           onclick="Subm(this.getAttribute('prodid'))"/></td>
              </xsl:if>
            </tr>
          </xsl:for-each>
        </table>
      </form>
    </body>
  </html>
</xsl:template>
</xsl:stylesheet>
